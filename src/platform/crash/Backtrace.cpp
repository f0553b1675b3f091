// Frame capture through the unwinder, module lookup through the dynamic loader, symbols through
// Boost.Stacktrace (libbacktrace reads the DWARF line tables in process; no helper program).
#define BOOST_STACKTRACE_LINK
#include "platform/crash/Backtrace.h"

#include <boost/stacktrace/frame.hpp>
#include <boost/stacktrace/safe_dump_to.hpp>

#include <dlfcn.h>

namespace Platform
{
namespace
{

constexpr size_t kCaptureRoom = 96;

} // namespace

size_t CaptureFrames(size_t skip, uintptr_t* frames, size_t capacity)
{
    // safe_dump_to writes a terminating null frame, hence the extra room.
    boost::stacktrace::frame::native_frame_ptr_t raw[kCaptureRoom + 1] = {};
    // The + 1 leaves out this function's own frame. At most kCaptureRoom frames are found, however
    // large capacity is.
    const size_t count = boost::stacktrace::safe_dump_to(skip + 1, raw, sizeof raw);
    size_t stored = 0;
    for (size_t i = 0; i < count && stored < capacity && raw[i]; ++i)
    {
        frames[stored++] = reinterpret_cast<uintptr_t>(raw[i]);
    }
    return stored;
}

// Drops the frames inside pc, so that pc comes first: {a, b, pc, c} becomes {pc, c} and returns 2.
// The first match counts; without one, nothing changes.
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
    // An offset from the load base stays the same wherever the module is loaded.
    return {info.dli_fname, address - reinterpret_cast<uintptr_t>(info.dli_fbase)};
}

std::string SymbolizeFrame(uintptr_t address, bool exact)
{
    // A return address points past its call, perhaps into the next line or function; one byte back
    // lies within the call. An exact address is looked up as it is, and 0 is left alone because it
    // would wrap around.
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

} // namespace Platform
