// The message queue: posting and injection, the quit request, taking, waiting, key translation.
#include "platform/window/Messages.h"

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowRecords.h"

#include <bitset>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace Platform
{
namespace
{

// The lock guards every other member, since messages may be posted from another thread. The quit
// request is a flag beside the deque, not an entry in it, so that it can wait until the messages
// are used up.
struct Queue
{
    std::mutex lock;
    std::condition_variable posted;
    std::deque<Message> messages;
    bool quitRequested = false;
    int exitCode = 0;
};

// Built at the first call, so posting works even while other files' globals are still being
// initialised.
Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

MessageSource g_source;
// Key state as of the last message taken, not the last one posted: a program that lags behind sees
// the keys that match the message in its hands. The queue's lock does not cover it.
std::bitset<256> g_keysDown;
bool g_capsLock = false;

bool PopFront(Message& out)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    if (queue.messages.empty())
    {
        return false;
    }
    out = queue.messages.front();
    queue.messages.pop_front();
    return true;
}

// Clears the request, so each one is delivered once. Two requests before a take merge into one
// WM_QUIT with the later exit code.
bool PopQuit(Message& out)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    if (!queue.quitRequested)
    {
        return false;
    }
    queue.quitRequested = false;
    out = Message{nullptr, WM_QUIT, static_cast<uintptr_t>(queue.exitCode), 0, false};
    return true;
}

// Takes the lock itself, so it must not be called with the lock held: std::mutex cannot be locked
// twice by one thread.
bool HasWaiting()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    return !queue.messages.empty() || queue.quitRequested;
}

void NoteKeyState(const Message& message)
{
    // The bitset has 256 places, and set throws for an index beyond them.
    if (message.wParam > 255)
    {
        return;
    }
    switch (message.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Caps Lock flips only on the first press. Auto-repeat sends more key-downs while the key
        // is held, and each would flip it again.
        if (message.wParam == VK_CAPITAL && !g_keysDown[VK_CAPITAL])
        {
            g_capsLock = !g_capsLock;
        }
        g_keysDown.set(message.wParam);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        g_keysDown.reset(message.wParam);
        break;
    default:
        break;
    }
}

bool Taken(const Message& message, Message& out)
{
    NoteKeyState(message);
    out = message;
    return true;
}

} // namespace

bool PostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    return PostMessage(Message{window, message, wParam, lParam, false});
}

bool PostMessage(const Message& message)
{
    // A null window is accepted: such a message belongs to no window, and DispatchMessage answers
    // 0 for it.
    if (message.window && !IsWindow(message.window))
    {
        return false;
    }
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        queue.messages.push_back(message);
    }
    queue.posted.notify_all();
    // The reader may be asleep on the condition or in SDL, so both are woken, after the lock is
    // released.
    Detail::WakeSdlWait();
    return true;
}

void PostQuitMessage(int exitCode)
{
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        queue.quitRequested = true;
        queue.exitCode = exitCode;
    }
    queue.posted.notify_all();
    Detail::WakeSdlWait();
}

bool TakeMessage(Message& out)
{
    Detail::PumpSdlEvents();
    Message message;
    if (PopFront(message))
    {
        return Taken(message, out);
    }
    if (g_source)
    {
        const MessageSource source = g_source; // the source may replace itself
        // Called without the lock, so the source can post messages itself; the queue is then tried
        // once more.
        source();
        if (PopFront(message))
        {
            return Taken(message, out);
        }
    }
    // Quit comes last, so even messages posted after the request are still delivered before it.
    return PopQuit(out);
}

namespace
{

// The wait itself: in SDL where the video driver can sleep (which pumps the driver first), else on
// the queue's condition, which posting notifies.
void SleepUntilPosted(uint32_t timeoutMs)
{
    if (Detail::VideoCanWait())
    {
        Detail::WaitSdlEvent(timeoutMs, HasWaiting);
        return;
    }
    Queue& queue = TheQueue();
    std::unique_lock<std::mutex> hold(queue.lock);
    // The condition is tested before sleeping, so a message posted just before this call is not
    // slept through.
    queue.posted.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                          [&queue] { return !queue.messages.empty() || queue.quitRequested; });
}

} // namespace

// The wait ends early on events that make no message (another client's, a window's own news) and
// on a late wake meant for an earlier wait: it sleeps again for what is left.
bool WaitForMessage(uint32_t timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // Fixed once, so repeated short sleeps do not stretch the timeout. A timeout of 0 pumps and
    // looks once.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        Detail::PumpSdlEvents();
        if (HasWaiting())
        {
            return true;
        }
        // Rounded up: 0.4 ms left becomes 1, where rounding down would give up before the
        // deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
        {
            return false;
        }
        SleepUntilPosted(static_cast<uint32_t>(left.count()));
    }
}

// Sleeps at most once and promises nothing: it can return early with no message in the queue.
void WaitForInput(uint32_t timeoutMs)
{
    if (timeoutMs > 0 && !Detail::SdlEventsQueued())
    {
        SleepUntilPosted(timeoutMs);
    }
}

// Call it after taking the message and before taking the next, since Shift, Ctrl and Caps Lock are
// read from the state that TakeMessage keeps.
bool TranslateMessage(const Message& message)
{
    if (message.message != WM_KEYDOWN || message.charFromTextInput || message.wParam > 255)
    {
        return false;
    }
    const bool shift = g_keysDown[VK_SHIFT];
    const bool ctrl = g_keysDown[VK_CONTROL];
    const int character =
        Detail::CharacterForKey(static_cast<unsigned>(message.wParam), shift, g_capsLock, ctrl);
    if (character < 0)
    {
        return false;
    }
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        // Put at the front, so the character is the next message taken, ahead of keys already
        // waiting.
        queue.messages.push_front(
            Message{message.window, WM_CHAR, static_cast<uintptr_t>(character), message.lParam, false});
    }
    queue.posted.notify_all();
    return true;
}

intptr_t DispatchMessage(const Message& message)
{
    if (!message.window)
    {
        return 0;
    }
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

int16_t GetKeyState(unsigned virtualKey)
{
    if (virtualKey > 255)
    {
        return 0;
    }
    // The top bit makes the result negative while the key is down; bit 0 is the Caps Lock toggle.
    // Caps Lock held and on gives 0x8001.
    int16_t state = g_keysDown[virtualKey] ? static_cast<int16_t>(0x8000) : int16_t{0};
    if (virtualKey == VK_CAPITAL && g_capsLock)
    {
        state = static_cast<int16_t>(state | 1);
    }
    return state;
}

MessageSource SetMessageSource(MessageSource source)
{
    MessageSource previous = std::move(g_source);
    g_source = std::move(source);
    return previous;
}

// Key state goes too, because a release among the dropped messages would otherwise leave its key
// down. The message source stays.
void ClearMessages()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    queue.messages.clear();
    queue.quitRequested = false;
    queue.exitCode = 0;
    g_keysDown.reset();
    g_capsLock = false;
}

} // namespace Platform
