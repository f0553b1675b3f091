// The game's tribe table loader, enlisted in the process-wide registry when the program starts.
#include "game/tables/TribeLoader.h"

namespace TarnExcel
{

namespace
{

TribeLoader tribes;

} // namespace

} // namespace TarnExcel
