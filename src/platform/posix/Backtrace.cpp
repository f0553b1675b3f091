// Frame capture through the unwinder, module lookup through the dynamic loader, symbols through
// Boost.Stacktrace (libbacktrace reads the DWARF line tables in process; no helper program).
#define BOOST_STACKTRACE_LINK
#include "platform/crash/Backtrace.h"

#include <boost/stacktrace/frame.hpp>
#include <boost/stacktrace/safe_dump_to.hpp>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>

namespace Platform
{
namespace
{

constexpr size_t kCaptureRoom = 96;
// A stack deeper than this is not counted further (its outermost frames are then unknown).
constexpr size_t kMaxDepth = 1 << 22;

struct StackWalk
{
    size_t skip;
    ThreadContext* context;
    bool evicted = false; // a frame has left the ring of outer frames
    bool uniform = true;  // and every such frame had the same address
};

void Evict(StackWalk& walk, uintptr_t address)
{
    ThreadContext& context = *walk.context;
    if (!walk.evicted)
    {
        walk.evicted = true;
        context.notKeptAddress = address;
    }
    walk.uniform = walk.uniform && address == context.notKeptAddress;
}

_Unwind_Reason_Code VisitFrame(_Unwind_Context* frame, void* argument)
{
    auto& walk = *static_cast<StackWalk*>(argument);
    const uintptr_t address = _Unwind_GetIP(frame);
    if (address == 0)
    {
        return _URC_END_OF_STACK;
    }
    if (walk.skip > 0)
    {
        --walk.skip;
        return _URC_NO_REASON;
    }
    ThreadContext& context = *walk.context;
    if (context.frameCount < MAX_FRAMES)
    {
        context.frames[context.frameCount++] = address;
    }
    else
    {
        uintptr_t& slot = context.outerFrames[(context.depth - MAX_FRAMES) % MAX_OUTER_FRAMES];
        if (context.depth >= MAX_FRAMES + MAX_OUTER_FRAMES)
        {
            Evict(walk, slot);
        }
        slot = address;
    }
    return ++context.depth < kMaxDepth ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// The outer frames were kept in a ring: put the innermost of them first.
void OrderOuterFrames(ThreadContext& context)
{
    const size_t beyond = context.depth > MAX_FRAMES ? context.depth - MAX_FRAMES : 0;
    context.outerCount = beyond < MAX_OUTER_FRAMES ? beyond : MAX_OUTER_FRAMES;
    if (beyond <= MAX_OUTER_FRAMES)
    {
        return;
    }
    uintptr_t ordered[MAX_OUTER_FRAMES];
    for (size_t i = 0; i < MAX_OUTER_FRAMES; ++i)
    {
        ordered[i] = context.outerFrames[(beyond + i) % MAX_OUTER_FRAMES];
    }
    for (size_t i = 0; i < MAX_OUTER_FRAMES; ++i)
    {
        context.outerFrames[i] = ordered[i];
    }
}

// A symbol table section (SHT_SYMTAB) is what a stripped executable lacks; debug information comes
// with it.
bool HasSymbolTable(int fd)
{
    ElfW(Ehdr) header{};
    if (::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        header.e_shentsize != sizeof(ElfW(Shdr)))
    {
        return false;
    }
    bool hasSymbols = false;
    for (ElfW(Half) i = 0; i < header.e_shnum && !hasSymbols; ++i)
    {
        ElfW(Shdr) section{};
        if (::pread(fd, &section, sizeof section, static_cast<off_t>(header.e_shoff + i * sizeof section)) !=
            static_cast<ssize_t>(sizeof section))
        {
            return false;
        }
        if (section.sh_type == SHT_SYMTAB)
        {
            hasSymbols = true;
        }
    }
    return hasSymbols;
}

} // namespace

size_t CaptureFrames(size_t skip, uintptr_t* frames, size_t capacity)
{
    // safe_dump_to writes a terminating null frame, hence the extra room.
    boost::stacktrace::frame::native_frame_ptr_t raw[kCaptureRoom + 1] = {};
    const size_t count = boost::stacktrace::safe_dump_to(skip + 1, raw, sizeof raw);
    size_t stored = 0;
    for (size_t i = 0; i < count && stored < capacity && raw[i]; ++i)
    {
        frames[stored++] = reinterpret_cast<uintptr_t>(raw[i]);
    }
    return stored;
}

void CaptureStack(size_t skip, ThreadContext& context)
{
    context.frameCount = 0;
    context.outerCount = 0;
    context.depth = 0;
    context.notKeptAddress = 0;
    StackWalk walk{skip + 1, &context};
    _Unwind_Backtrace(&VisitFrame, &walk);
    if (!walk.uniform)
    {
        context.notKeptAddress = 0;
    }
    OrderOuterFrames(context);
}

size_t TrimFramesTo(uintptr_t pc, uintptr_t* frames, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (frames[i] == pc)
        {
            for (size_t j = i; j < count; ++j)
            {
                frames[j - i] = frames[j];
            }
            return count - i;
        }
    }
    return count;
}

ModuleOffset FindModule(uintptr_t address)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_fname)
    {
        return {};
    }
    return {info.dli_fname, address - reinterpret_cast<uintptr_t>(info.dli_fbase)};
}

std::string SymbolizeFrame(uintptr_t address, bool exact)
{
    const uintptr_t lookup = exact || address == 0 ? address : address - 1;
    const boost::stacktrace::frame frame(
        reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(lookup));
    std::string text = frame.name();
    const std::string file = frame.source_file();
    if (!file.empty() && !text.empty())
    {
        text += " at " + file + ":" + std::to_string(frame.source_line());
    }
    return text;
}

void TrimStackTo(uintptr_t pc, ThreadContext& context)
{
    const size_t before = context.frameCount;
    context.frameCount = TrimFramesTo(pc, context.frames, context.frameCount);
    context.depth -= before - context.frameCount;
}

bool ExecutableHasSymbols()
{
    // 0: not read yet, 1: without, 2: with.
    static std::atomic<int> known{0};
    if (known.load() == 0)
    {
        const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        const bool has = fd >= 0 && HasSymbolTable(fd);
        if (fd >= 0)
        {
            ::close(fd);
        }
        known.store(has ? 2 : 1);
    }
    return known.load() == 2;
}

} // namespace Platform
