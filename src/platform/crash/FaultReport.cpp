// Report sections written from the exception pointers, without allocation except for symbols.
#include "platform/crash/FaultReport.h"

#include "platform/crash/Backtrace.h"

#include <cerrno>
#include <cinttypes>
#include <fcntl.h>
#include <unistd.h>

namespace Platform
{
namespace
{

constexpr size_t kCommandLineRoom = 4096;

const char* AccessText(uintptr_t access)
{
    switch (access)
    {
    case ACCESS_READ:
        return "read";
    case ACCESS_WRITE:
        return "write";
    case ACCESS_EXECUTE:
        return "execute";
    default:
        return "unknown access";
    }
}

bool IsAccessFault(uint32_t code)
{
    return code == EXCEPTION_ACCESS_VIOLATION_CODE || code == EXCEPTION_STACK_OVERFLOW_CODE ||
           code == EXCEPTION_IN_PAGE_ERROR_CODE;
}

void WriteSignal(ReportFile& file, const ThreadContext& context)
{
    if (context.signal == 0)
    {
        file.Print("Raised by thread %u\n", context.threadId);
        return;
    }
    const char* name = SignalName(context.signal);
    file.Print("Signal: %s (%d), code %d, on thread %u\n", name ? name : "signal", context.signal,
               context.signalCode, context.threadId);
}

size_t ReadCommandLine(char* text, size_t room)
{
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return 0;
    }
    size_t length = 0;
    while (length + 1 < room)
    {
        const ssize_t got = ::read(fd, text + length, room - 1 - length);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        length += static_cast<size_t>(got);
    }
    ::close(fd);
    return length;
}

} // namespace

void WriteExceptionSection(ReportFile& file, const ExceptionPointers& pointers, const char* codeName)
{
    const ExceptionRecord* record = pointers.record;
    if (!record)
    {
        file.Print("Exception: none recorded\n");
        return;
    }
    file.Print("Exception: 0x%08" PRIX32 " %s\n", record->code, codeName ? codeName : "(unknown code)");
    file.Print("Exception address: 0x%" PRIxPTR "\n", record->address);
    if (pointers.context)
    {
        WriteSignal(file, *pointers.context);
    }
    if (IsAccessFault(record->code) && record->numberParameters >= 2)
    {
        file.Print("Fault address: 0x%" PRIxPTR " (%s)\n", record->information[1],
                   AccessText(record->information[0]));
    }
    file.Print("Parameters: %" PRIu32, record->numberParameters);
    for (uint32_t i = 0; i < record->numberParameters && i < EXCEPTION_MAXIMUM_PARAMETERS; ++i)
    {
        file.Print(" 0x%" PRIxPTR, record->information[i]);
    }
    file.Print("\n");
}

void WriteRegisters(ReportFile& file, const ThreadContext& context)
{
    file.Print("\nRegisters:\n");
    if (context.registerCount == 0)
    {
        file.Print("  (not recorded on this architecture)\n");
        return;
    }
    for (size_t i = 0; i < context.registerCount; ++i)
    {
        const RegisterValue& value = context.registers[i];
        file.Print("  %-6s 0x%016" PRIx64 "%s", value.name, value.value, i % 3 == 2 ? "\n" : "");
    }
    if (context.registerCount % 3 != 0)
    {
        file.Print("\n");
    }
}

void WriteBacktrace(ReportFile& file, const ThreadContext& context, bool symbolize)
{
    file.Print("\nBacktrace of thread %u (innermost first):\n", context.threadId);
    for (size_t i = 0; i < context.frameCount; ++i)
    {
        const ModuleOffset module = FindModule(context.frames[i]);
        file.Print("  #%-2zu 0x%016" PRIxPTR " %s+0x%" PRIxPTR "\n", i, context.frames[i],
                   module.path ? module.path : "?", module.offset);
    }
    if (!symbolize)
    {
        return;
    }
    file.Print("\nBacktrace with symbols:\n");
    for (size_t i = 0; i < context.frameCount; ++i)
    {
        const bool exact = i == 0 && context.signal != 0;
        const std::string symbol = SymbolizeFrame(context.frames[i], exact);
        file.Print("  #%-2zu %s\n", i, symbol.empty() ? "??" : symbol.c_str());
    }
}

void WriteCommandLine(ReportFile& file)
{
    char text[kCommandLineRoom];
    const size_t length = ReadCommandLine(text, sizeof text);
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] == '\0')
        {
            text[i] = ' ';
        }
    }
    text[length] = '\0';
    file.Print("Command line: %s\n", text);
}

} // namespace Platform
