// DoubleQueue<T>: two queues and two locks, so that many producers append to one queue while
// the one consumer drains the other, each side holding a different lock.
#pragma once

#include "core/Queue.h"
#include "core/Sync.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tarn
{

template <typename T> class DoubleQueue
{
public:
    // Any thread. When the write queue has no spare node, the node is made before the lock is
    // taken again: a producer never allocates while holding a lock.
    void Push(const T& element)
    {
        const auto pushedIntoSpare = [&element](Queue<T>& queue)
        {
            if (!queue.HasSpare())
            {
                return false;
            }
            queue.Push(&element);
            return true;
        };
        if (WithWriteQueue(pushedIntoSpare))
        {
            return;
        }
        auto node = Queue<T>::Prepare(&element);
        WithWriteQueue(
            [&node](Queue<T>& queue)
            {
                queue.Link(std::move(node));
                return true;
            });
    }

    // The consumer only. When the read queue is empty the queues are swapped and the new read
    // queue is tried once; false when both were empty.
    bool Pop(T& out)
    {
        {
            const uint8_t read = readIndex_.load();
            ScopedLock hold(locks_[read]);
            if (TakeFront(read, out))
            {
                return true;
            }
        }
        // The read lock is left before the swap, so that two locks are only ever held together
        // in the order 0, 1 (the one consumer is the only one that pops, so nothing is lost).
        Swap();
        const uint8_t next = readIndex_.load();
        ScopedLock holdNext(locks_[next]);
        return TakeFront(next, out);
    }

    // Both locks, always lock 0 before lock 1, so the read index never flips under a producer.
    void Swap()
    {
        ScopedLock hold0(locks_[0]);
        ScopedLock hold1(locks_[1]);
        readIndex_.store(1 - readIndex_.load());
    }

    // The consumer's test before it sleeps: true when neither queue holds an element.
    bool IsEmpty()
    {
        ScopedLock hold0(locks_[0]);
        ScopedLock hold1(locks_[1]);
        return queues_[0].IsEmpty() && queues_[1].IsEmpty();
    }

    // Spare nodes for count pushes on either side (the sides trade roles at every swap).
    void Reserve(size_t count)
    {
        for (uint8_t index : {0, 1})
        {
            ScopedLock hold(locks_[index]);
            queues_[index].Reserve(count);
        }
    }

    uint8_t ReadIndex() const { return readIndex_.load(); }

private:
    // Runs add on the write queue under its lock. The index is read again under the lock: a swap
    // in between (it holds both locks) makes that queue the read queue, and an element added there
    // could come out after a later element of the same producer.
    template <typename Add> bool WithWriteQueue(Add add)
    {
        for (;;)
        {
            const uint8_t write = 1 - readIndex_.load();
            ScopedLock hold(locks_[write]);
            if (write == 1 - readIndex_.load())
            {
                return add(queues_[write]);
            }
        }
    }

    bool TakeFront(uint8_t index, T& out)
    {
        Queue<T>& queue = queues_[index];
        if (queue.IsEmpty())
        {
            return false;
        }
        out = queue.Front();
        queue.Pop();
        return true;
    }

    Queue<T> queues_[2];
    CriticalSection locks_[2];
    std::atomic<uint8_t> readIndex_{0};
};

} // namespace Tarn
