// The seam through which crash handling equips threads: Thread::Start calls the hooks set here.
// Until crash handling installs them, both are empty.
#pragma once

namespace Tarn
{

struct ThreadHooks
{
    // Runs in Thread::Start on the thread that starts the new one, before it is created.
    void (*onStarting)() = nullptr;
    // Runs first thing on the new thread, before Thread::OnBegin.
    void (*onThreadBegin)() = nullptr;
};

// Installs the hooks for every later Start and returns the previous ones.
ThreadHooks SetThreadHooks(const ThreadHooks& hooks);

// Run by Thread: the starting hook before the thread is made, the begin hook on the new thread.
void RunStartingHook();
void RunThreadBeginHook();

} // namespace Tarn
