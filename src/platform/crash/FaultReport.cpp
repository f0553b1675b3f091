// Report sections written from the exception pointers, without allocation except for symbols.
#include "platform/crash/FaultReport.h"

#include "platform/crash/Backtrace.h"
#include "platform/crash/CommandLine.h"

#include <algorithm>
#include <cinttypes>

namespace Platform
{
namespace
{

// Writes the platform sections of a crash report into a ReportFile, from an exception record and a
// thread context filled beforehand. The exception, register and command line sections print their
// values directly. Both backtraces go through FrameRuns, which folds the context's frames into
// runs, so they list the same lines in the same order, first as module offsets and then as
// symbols. The runs and the command line sit in fixed arrays on the stack; the symbol texts are
// strings.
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

// For these codes WriteExceptionSection reads the first parameter as the kind of access and the
// second as the address.
bool IsAccessFault(uint32_t code)
{
    return code == EXCEPTION_ACCESS_VIOLATION_CODE || code == EXCEPTION_STACK_OVERFLOW_CODE ||
           code == EXCEPTION_IN_PAGE_ERROR_CODE;
}

void WriteSignal(ReportFile& file, const ThreadContext& context)
{
    // Signal 0 marks an exception raised by code, which has no signal name or signal code to
    // print.
    if (context.signal == 0)
    {
        file.Print("Raised by thread %u\n", context.threadId);
        return;
    }
    const char* name = SignalName(context.signal);
    file.Print("Signal: %s (%d), code %d, on thread %u\n", name ? name : "signal", context.signal,
               context.signalCode, context.threadId);
}

// Consecutive frames with the same address: a recursion shows as one run. Address 0 stands for
// frames that were not kept.
struct FrameRun
{
    size_t first = 0; // frame numbers, innermost 0
    // Inclusive: a run holds last - first + 1 frames, and a single frame has both numbers equal.
    size_t last = 0;
    uintptr_t address = 0;
};

// Room for the worst case, where no neighbours merge: one run for each kept frame and one for the
// gap between the inner and outer frames.
constexpr size_t kMaxRuns = MAX_FRAMES + MAX_OUTER_FRAMES + 1;

// The constructor builds the runs, innermost first. Frames have to be added in rising order of
// number, since a merge only moves the end of the last run.
class FrameRuns
{
public:
    explicit FrameRuns(const ThreadContext& context)
    {
        AddFrames(context.frames, context.frameCount, 0);
        if (context.outerCount == 0)
        {
            return;
        }
        // Outer frames are numbered back from the full depth. With frameCount 4, depth 10 and
        // outerCount 3, they start at #7 and the gap is #4-#6.
        const size_t outerFirst = context.depth - context.outerCount;
        if (outerFirst > context.frameCount)
        {
            // A recursion leaves its address in notKeptAddress, so the gap can merge with equal
            // frames on both sides into one line; with mixed addresses it is 0 and stays a run of
            // its own.
            Add(FrameRun{context.frameCount, outerFirst - 1, context.notKeptAddress});
        }
        AddFrames(context.outerFrames, context.outerCount, outerFirst);
    }

    template <typename Visit> void ForEach(Visit visit) const
    {
        for (size_t i = 0; i < count_; ++i)
        {
            visit(runs_[i]);
        }
    }

private:
    void AddFrames(const uintptr_t* frames, size_t count, size_t firstNumber)
    {
        for (size_t i = 0; i < count; ++i)
        {
            Add(FrameRun{firstNumber + i, firstNumber + i, frames[i]});
        }
    }
    void Add(const FrameRun& run)
    {
        // Address 0 is kept out of merging because it means frames that were not kept, not a place
        // in the code.
        if (count_ > 0 && run.address != 0 && runs_[count_ - 1].address == run.address)
        {
            runs_[count_ - 1].last = run.last;
        }
        else if (count_ < kMaxRuns)
        {
            runs_[count_++] = run;
        }
    }

    FrameRun runs_[kMaxRuns];
    size_t count_ = 0;
};

template <typename Visit> void ForEachRun(const ThreadContext& context, Visit visit)
{
    const FrameRuns runs(context);
    runs.ForEach(visit);
}

// The frames between the inner and the outer ones come as a run at address 0.
bool PrintIfNotKept(ReportFile& file, const FrameRun& run)
{
    if (run.address != 0)
    {
        return false;
    }
    // Both ends count: #4-#6 gives 6 - 4 + 1 = 3 frames.
    file.Print("  #%zu-#%zu not kept (%zu frames)\n", run.first, run.last, run.last - run.first + 1);
    return true;
}

void PrintRunNumbers(ReportFile& file, const FrameRun& run)
{
    if (run.first == run.last)
    {
        file.Print("  #%-2zu", run.first);
    }
    else
    {
        file.Print("  #%zu-#%zu", run.first, run.last);
    }
}

void PrintRunCount(ReportFile& file, const FrameRun& run)
{
    if (run.first != run.last)
    {
        file.Print(" %zu times", run.last - run.first + 1);
    }
    file.Print("\n");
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
    // Both parameters must be present before information[0] and information[1] are read as access
    // and address.
    if (IsAccessFault(record->code) && record->numberParameters >= 2)
    {
        file.Print("Fault address: 0x%" PRIxPTR " (%s)\n", record->information[1],
                   AccessText(record->information[0]));
    }
    file.Print("Parameters: %" PRIu32, record->numberParameters);
    // The count is printed as recorded, but the loop also stops at the array's size, so a larger
    // count cannot read past it.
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
        // Three registers to a line: indexes 2, 5, 8 and so on end one.
        file.Print("  %-6s 0x%016" PRIx64 "%s", value.name, value.value, i % 3 == 2 ? "\n" : "");
    }
    // Closes a partly filled last line. With 17 registers the last line holds two and needs this;
    // with 18 the loop has already ended it.
    if (context.registerCount % 3 != 0)
    {
        file.Print("\n");
    }
}

void WriteBacktrace(ReportFile& file, const ThreadContext& context)
{
    // The larger of the two numbers covers a context whose depth is below its count of kept
    // frames.
    file.Print("\nBacktrace of thread %u (innermost first, %zu frames):\n", context.threadId,
               std::max(context.depth, context.frameCount));
    ForEachRun(context,
               [&file](const FrameRun& run)
               {
                   if (PrintIfNotKept(file, run))
                   {
                       return;
                   }
                   const ModuleOffset module = FindModule(run.address);
                   PrintRunNumbers(file, run);
                   file.Print(" 0x%016" PRIxPTR " %s+0x%" PRIxPTR, run.address,
                              module.path ? module.path : "?", module.offset);
                   PrintRunCount(file, run);
               });
}

void WriteSymbolizedBacktrace(ReportFile& file, const ThreadContext& context)
{
    file.Print("\nBacktrace with symbols:\n");
    size_t unnamed = 0;
    ForEachRun(context,
               [&file, &context, &unnamed](const FrameRun& run)
               {
                   if (PrintIfNotKept(file, run))
                   {
                       return;
                   }
                   // Only frame 0 of a signal is the interrupted instruction itself; the frames
                   // above it are return addresses, which point past their call.
                   const bool exact = run.first == 0 && context.signal != 0;
                   const std::string symbol = SymbolizeFrame(run.address, exact);
                   // Adds 1 for a run without a name, so this counts printed lines and not frames:
                   // a recursion of 500 unnamed frames counts once.
                   unnamed += symbol.empty();
                   PrintRunNumbers(file, run);
                   file.Print(" %s", symbol.empty() ? "??" : symbol.c_str());
                   PrintRunCount(file, run);
               });
    if (!ExecutableHasSymbols())
    {
        file.Print("Symbols missing: the executable has no symbol table (stripped, or built without "
                   "them); names come from the module offsets above with addr2line -f -C -e FILE OFFSET\n");
    }
    else if (unnamed > 0)
    {
        file.Print("Symbols missing for %zu of the lines above; their module offsets resolve with "
                   "addr2line -f -C -e FILE OFFSET\n",
                   unnamed);
    }
}

void WriteCommandLine(ReportFile& file)
{
    char text[kCommandLineRoom];
    const size_t length = ReadCommandLine(text, sizeof text);
    // The arguments come separated by NULs, which would end the printed text at the first one. The
    // last character is left alone: "a\0b\0" has length 4, index 1 becomes a space and index 3
    // still ends the text.
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] == '\0')
        {
            text[i] = ' ';
        }
    }
    // Needs a length below kCommandLineRoom, as the terminator goes right after the text; length 0
    // prints an empty command line.
    text[length] = '\0';
    file.Print("Command line: %s\n", text);
}

} // namespace Platform
