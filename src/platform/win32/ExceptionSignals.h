// Windows ends a process by an exception code where POSIX ends it by a signal: the two numbered
// against each other, so that reports, exit codes and child results read as on POSIX.
#pragma once

#include <cstdint>

namespace Platform
{

// The signal a fault code stands for (SIGSEGV for an access violation or a stack overflow, ...);
// 0 for a code that is not a fault.
int SignalOfCode(uint32_t code);
// The code a Linux kernel gives the signal for the same fault (si_code: SEGV_MAPERR for an address
// with nothing mapped, FPE_INTDIV for an integer division by zero, ...), for the fault's code and,
// for an access violation, the address it touched.
int SignalCodeOfFault(uint32_t code, uintptr_t faultAddress);
// The code of a signal that the program raised itself (SI_TKILL).
constexpr int RAISED_SIGNAL_CODE = -6;
// The exit code of a process ended by the signal.
uint32_t CodeOfSignal(int signal);
// Ends the process at once with the code as its exit code, as an unhandled exception would.
[[noreturn]] void EndProcessByCode(uint32_t code);

} // namespace Platform
