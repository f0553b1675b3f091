// The game's class table loader, enlisted in the process-wide registry when the program starts.
#include "game/tables/ClassLoader.h"
#include "game/tables/TableChecks.h"

namespace TarnExcel
{

namespace
{

ClassLoader classes;

} // namespace

void ClassLoader::CheckAcross(const DataLoader& registry) const
{
    CheckTables(registry);
}

} // namespace TarnExcel
