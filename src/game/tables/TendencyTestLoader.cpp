// The game's tendency questionnaire loader, enlisted in the process-wide registry when the program starts.
#include "game/tables/TendencyTestLoader.h"

namespace TarnExcel
{

namespace
{

TendencyTestLoader tendencyTest;

} // namespace

} // namespace TarnExcel
