// OwnedPtr<T>: the single owner of an object, handed over by moving and replaced by atomic exchange.
#pragma once

#include <atomic>
#include <utility>

namespace Tarn
{

template <typename T> class OwnedPtr
{
public:
    OwnedPtr() = default;
    explicit OwnedPtr(T* object) : object_(object) {}
    ~OwnedPtr() { Reset(); }

    // Handing over: the source is left null. There is no copy, so an owner is never duplicated.
    OwnedPtr(OwnedPtr&& other) noexcept : object_(other.Release()) {}
    OwnedPtr& operator=(OwnedPtr&& other) noexcept
    {
        if (this != &other)
        {
            Reset(other.Release());
        }
        return *this;
    }
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;

    // The old object is unreachable (null stored) before it is deleted, then the new one is stored.
    void Reset(T* object = nullptr)
    {
        delete object_.exchange(nullptr);
        object_.store(object);
    }
    // Gives the object up without deleting it.
    T* Release() { return object_.exchange(nullptr); }

    T* Get() const { return object_.load(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::atomic<T*> object_{nullptr};
};

} // namespace Tarn
