// Frame capture through the unwinder, module lookup through the dynamic loader, symbols through
// Boost.Stacktrace (libbacktrace reads the DWARF line tables in process; no helper program).
#define BOOST_STACKTRACE_LINK
#include "platform/crash/Backtrace.h"

#include "platform/crash/StackFrames.h"
#include "platform/crash/SymbolText.h"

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

// Walks the current stack and makes addresses readable. CaptureFrames fills a plain array through
// Boost, while CaptureStack passes each address from the unwinder to a StackRecorder. Turning an
// address into a module offset or into text is separate work, done by FindModule and
// SymbolizeFrame. ExecutableHasSymbols scans the running program's own section headers and keeps
// the answer.
constexpr size_t kCaptureRoom = 96;

_Unwind_Reason_Code VisitFrame(_Unwind_Context* frame, void* argument)
{
    const uintptr_t address = _Unwind_GetIP(frame);
    if (address == 0)
    {
        return _URC_END_OF_STACK;
    }
    // Any code but _URC_NO_REASON ends the walk, so a false from Add stops it early.
    return static_cast<StackRecorder*>(argument)->Add(address) ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// A symbol table section (SHT_SYMTAB) is what a stripped executable lacks; debug information comes
// with it.
bool HasSymbolTable(int fd)
{
    ElfW(Ehdr) header{};
    // The loop below steps in units of Shdr, so a table with entries of another size, as in the
    // other ELF class, is turned away here.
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
    // count includes the null frame: three captured frames give 4, and raw[i] ends the copy at 3.
    for (size_t i = 0; i < count && stored < capacity && raw[i]; ++i)
    {
        frames[stored++] = reinterpret_cast<uintptr_t>(raw[i]);
    }
    return stored;
}

void CaptureStack(size_t skip, ThreadContext& context)
{
    StackRecorder recorder(skip + 1, context);
    _Unwind_Backtrace(&VisitFrame, &recorder);
    recorder.Finish();
}

ModuleOffset FindModule(uintptr_t address)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_fname)
    {
        return {};
    }
    // Subtracting the load base makes the offset independent of where the module was loaded:
    // 0x7f3a00012345 with base 0x7f3a00010000 gives 0x2345.
    return {info.dli_fname, address - reinterpret_cast<uintptr_t>(info.dli_fbase)};
}

std::string SymbolizeFrame(uintptr_t address, bool exact)
{
    // A return address is the instruction after the call, which may belong to the next line or
    // function; one byte back lies inside the call. Zero is kept, since subtracting would wrap.
    const uintptr_t lookup = exact || address == 0 ? address : address - 1;
    const boost::stacktrace::frame frame(
        reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(lookup));
    return SymbolText(frame.name(), frame.source_file(), static_cast<int>(frame.source_line()));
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
        // A failed open is remembered as "without" and not tried again.
        known.store(has ? 2 : 1);
    }
    return known.load() == 2;
}

} // namespace Platform
