// Checks across the loaded tables: the rows the game will draw and a table lacks, and stat
// ranges written the wrong way round. Each table with a finding gets one warning; none stops
// the start-up, since the game still runs (with an empty row or a stat drawn between the bounds).
#pragma once

namespace TarnExcel
{

class DataLoader;

// Checks the tables of the registry that are there; a table it does not hold is skipped.
void CheckTables(DataLoader& registry);

} // namespace TarnExcel
