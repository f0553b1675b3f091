// Singleton<T>: remembers the one live instance of T so that others can reach it.
#pragma once

namespace Tarn
{

// The instance registers itself while its base part is built, before T's own members exist,
// and unregisters when destroyed. A second live instance simply takes the place of the first.
template <typename T> class Singleton
{
public:
    static T* GetInstance() { return static_cast<T*>(instance_); }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() { instance_ = this; }
    virtual ~Singleton()
    {
        // Only the registered one clears the pointer, so destroying an older instance
        // does not hide a newer one that is still alive.
        if (instance_ == this)
        {
            instance_ = nullptr;
        }
    }

private:
    // Stored as the base: the cast to T is only valid once T is fully built.
    static inline Singleton* instance_ = nullptr;
};

} // namespace Tarn
