// Faults caused on purpose, for the replay tool's fault commands and the crash tests. Each one
// really faults (no exception is thrown by hand), so the whole crash path runs.
#pragma once

namespace Tarn
{

void CauseNullDereference();
void CauseStackOverflow();
void CauseDivideByZero();
// Calls a pure virtual function through an object under construction.
void CausePureCall();

} // namespace Tarn
