// Requests travel as pointers through a pipe (a write below PIPE_BUF is atomic); the caller waits
// on its request's done flag with short sleeps, which a signal handler may do.
#include "platform/crash/HostThreads.h"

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

using Detail::ReserveRequest;

int g_requestRead = -1;
int g_requestWrite = -1;

// The pipe carries the request's address, so the sizes below are a pointer's on purpose.
// NOLINTBEGIN(bugprone-sizeof-expression)
bool ReadRequest(ReserveRequest*& request)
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
    Detail::BecomeReserveThread();
    // The allocator gives a thread its arena at its first allocation: taken now, while no lock is
    // held by a faulting thread, it is one of its own.
    void* volatile block = std::malloc(64);
    std::free(block);
    ReserveRequest* request = nullptr;
    while (ReadRequest(request))
    {
        Detail::RunReserveRequest(*request);
    }
    return nullptr;
}

} // namespace

namespace Detail
{

bool StartReserveHostThread()
{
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
    return started;
}

bool RunOnHostReserveThread(ReserveRequest& request)
{
    ReserveRequest* pointer = &request;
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

} // namespace Detail
} // namespace Platform
