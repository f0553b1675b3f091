// The platform's sections of a crash report: the exception, the signal, the registers, the
// backtrace and the command line. The report's other sections belong to its writer.
#pragma once

#include "platform/crash/Exceptions.h"
#include "platform/crash/ReportFile.h"

namespace Platform
{

// Code and name, signal, fault and exception addresses, the parameters.
void WriteExceptionSection(ReportFile& file, const ExceptionPointers& pointers, const char* codeName);
void WriteRegisters(ReportFile& file, const ThreadContext& context);
// The frames as addresses with module offsets, without allocation; a run of the same frame (a
// recursion) is one line, and a deep stack shows its innermost and its outermost frames.
void WriteBacktrace(ReportFile& file, const ThreadContext& context);
// The same frames with function names, files and lines, found in the debug information. This
// allocates, so it comes after everything else that is written without.
void WriteSymbolizedBacktrace(ReportFile& file, const ThreadContext& context);
// The process's arguments, as the host keeps them.
void WriteCommandLine(ReportFile& file);

} // namespace Platform
