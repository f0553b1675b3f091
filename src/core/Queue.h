// Queue<T>: a doubly linked FIFO that owns heap copies of its elements. It has no lock.
#pragma once

#include "log/Logger.h"

#include <stdexcept>

namespace Tarn
{

// The operation names a Queue<T> reports with. Specialise it next to an element type to give
// that instantiation its own names.
template <typename T>
struct QueueNames
{
    static constexpr const char* front = "Tarn::Queue<T>::Front";
    static constexpr const char* pop = "Tarn::Queue<T>::Pop";
};

template <typename T>
class Queue
{
public:
    Queue() = default;
    ~Queue() { Clear(); }
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // Appends a node holding a copy of *element, or no element for a null pointer.
    void Push(const T* element)
    {
        Node* node = new Node{element ? new T(*element) : nullptr, nullptr, last_};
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
            Log(TarnLogger::Instance(), LOG_ERROR, "ERROR", "%s Not exist head.", QueueNames<T>::front);
            throw std::out_of_range(QueueNames<T>::front);
        }
        return *first_->element;
    }

    // Removes the oldest node; on an empty queue it logs and changes nothing.
    void Pop()
    {
        if (!first_)
        {
            Log(TarnLogger::Instance(), LOG_ERROR, "ERROR", "%s Not exist tail.", QueueNames<T>::pop);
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
        delete old->element;
        delete old;
    }

    bool IsEmpty() const { return first_ == nullptr; }

    void Clear()
    {
        while (first_)
        {
            Pop();
        }
    }

private:
    struct Node
    {
        T* element;
        Node* next;     // newer
        Node* previous; // older
    };

    Node* first_ = nullptr; // oldest
    Node* last_ = nullptr;  // newest
};

} // namespace Tarn
