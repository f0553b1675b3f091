// Queue<T>: a doubly linked FIFO that owns copies of its elements. It has no lock.
#pragma once

#include "core/Log.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Tarn
{

// The operation names a Queue<T> reports with. Specialise it next to an element type to give
// that instantiation its own names.
template <typename T> struct QueueNames
{
    static constexpr const char* front = "Tarn::Queue<T>::Front";
    static constexpr const char* pop = "Tarn::Queue<T>::Pop";
};

// Popped nodes are kept (up to a limit) and reused by later pushes, so that a queue in steady
// use does not go to the allocator for every element.
template <typename T> class Queue
{
    struct Node
    {
        std::optional<T> element; // the queue's own copy, held in the node's allocation
        Node* next = nullptr;     // newer (in the spare list: the next spare)
        Node* previous = nullptr; // older
    };

public:
    // A node made ahead of Link, so that a caller holding a lock only links it.
    using PreparedNode = std::unique_ptr<Node>;

    static constexpr size_t DEFAULT_SPARE_LIMIT = 16384;

    Queue() = default;
    ~Queue()
    {
        Clear();
        ReleaseSpares();
    }
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // Appends a node holding a copy of *element, or no element for a null pointer.
    void Push(const T* element)
    {
        if (Node* node = TakeSpare())
        {
            Fill(*node, element);
            Link(PreparedNode(node));
            return;
        }
        Link(Prepare(element));
    }

    static PreparedNode Prepare(const T* element)
    {
        auto node = std::make_unique<Node>();
        Fill(*node, element);
        return node;
    }

    void Link(PreparedNode prepared)
    {
        Node* node = prepared.release();
        node->next = nullptr;
        node->previous = last_;
        if (last_)
        {
            last_->next = node;
        }
        else
        {
            first_ = node;
        }
        last_ = node;
    }

    // The oldest element. Test IsEmpty first: on an empty queue (or a node without element)
    // this logs and throws std::out_of_range, as there is nothing to refer to.
    T& Front()
    {
        if (!first_ || !first_->element)
        {
            LogError("%s Not exist head.", QueueNames<T>::front);
            throw std::out_of_range(QueueNames<T>::front);
        }
        return *first_->element;
    }

    // Removes the oldest node and its element; on an empty queue it logs and changes nothing.
    void Pop()
    {
        if (!first_)
        {
            LogError("%s Not exist tail.", QueueNames<T>::pop);
            return;
        }
        Node* old = first_;
        first_ = old->next;
        if (first_)
        {
            first_->previous = nullptr;
        }
        else
        {
            last_ = nullptr;
        }
        old->element.reset();
        KeepSpare(old);
    }

    bool IsEmpty() const { return first_ == nullptr; }
    // A push now would not allocate.
    bool HasSpare() const { return spares_ != nullptr; }

    void Clear()
    {
        while (first_)
        {
            Pop();
        }
    }

    // Makes sure that at least count pushes will not allocate, raising the spare limit as needed.
    void Reserve(size_t count)
    {
        spareLimit_ = std::max(spareLimit_, count);
        while (spareCount_ < count)
        {
            KeepSpare(new Node);
        }
    }

private:
    static void Fill(Node& node, const T* element)
    {
        if (element)
        {
            node.element.emplace(*element);
        }
    }

    Node* TakeSpare()
    {
        Node* node = spares_;
        if (node)
        {
            spares_ = node->next;
            --spareCount_;
        }
        return node;
    }

    void KeepSpare(Node* node)
    {
        if (spareCount_ >= spareLimit_)
        {
            delete node;
            return;
        }
        node->previous = nullptr;
        node->next = spares_;
        spares_ = node;
        ++spareCount_;
    }

    void ReleaseSpares()
    {
        while (Node* node = TakeSpare())
        {
            delete node;
        }
    }

    Node* first_ = nullptr; // oldest
    Node* last_ = nullptr;  // newest
    Node* spares_ = nullptr;
    size_t spareCount_ = 0;
    size_t spareLimit_ = DEFAULT_SPARE_LIMIT;
};

} // namespace Tarn
