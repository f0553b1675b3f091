// Requests travel as pointers through a pipe (a write below PIPE_BUF is atomic); the caller waits
// on its request's done flag with short sleeps, which a signal handler may do.
#include "platform/crash/ReserveThread.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace Platform
{
namespace
{

struct Request
{
    void (*task)(void*) = nullptr;
    void* argument = nullptr;
    std::atomic<bool> done{false};
};

thread_local bool t_isReserve = false;
std::atomic<bool> g_started{false};
std::atomic<bool> g_running{false};
int g_requestRead = -1;
int g_requestWrite = -1;

// The pipe carries the request's address, so the sizes below are a pointer's on purpose.
// NOLINTBEGIN(bugprone-sizeof-expression)
bool ReadRequest(Request*& request)
{
    char* bytes = reinterpret_cast<char*>(&request);
    size_t got = 0;
    while (got < sizeof request)
    {
        const ssize_t n = ::read(g_requestRead, bytes + got, sizeof request - got);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}
// NOLINTEND(bugprone-sizeof-expression)

void* Serve(void*)
{
    t_isReserve = true;
    // The allocator gives a thread its arena at its first allocation: taken now, while no lock is
    // held by a faulting thread, it is one of its own.
    void* volatile block = std::malloc(64);
    std::free(block);
    Request* request = nullptr;
    while (ReadRequest(request))
    {
        request->task(request->argument);
        request->done.store(true);
    }
    return nullptr;
}

} // namespace

bool StartReserveThread()
{
    if (g_started.exchange(true))
    {
        return g_running.load();
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
    {
        return false;
    }
    g_requestRead = fds[0];
    g_requestWrite = fds[1];
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    // Blocked signals, except the faults, which the thread must still report.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    {
        sigdelset(&all, fault);
    }
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    const bool started = ::pthread_create(&thread, &attributes, &Serve, nullptr) == 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (started)
    {
        ::pthread_setname_np(thread, "tarn-reserve");
    }
    g_running.store(started);
    return started;
}

bool RunOnReserveThread(void (*task)(void*), void* argument)
{
    if (!g_running.load() || t_isReserve)
    {
        return false;
    }
    Request request;
    request.task = task;
    request.argument = argument;
    Request* pointer = &request;
    // The pipe carries the pointer itself.
    // NOLINTBEGIN(bugprone-sizeof-expression)
    ssize_t written;
    while ((written = ::write(g_requestWrite, &pointer, sizeof pointer)) < 0 && errno == EINTR)
    {
    }
    if (written != sizeof pointer)
    {
        return false;
    }
    // NOLINTEND(bugprone-sizeof-expression)
    const timespec pause{0, 1000000};
    while (!request.done.load())
    {
        ::nanosleep(&pause, nullptr);
    }
    return true;
}

} // namespace Platform
