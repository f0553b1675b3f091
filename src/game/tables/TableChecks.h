// Checks across the loaded tables: the rows the game will draw and a table lacks, and stat
// ranges written the wrong way round. Each table with a finding gets one warning; none stops
// the start-up, since the game still runs (with an empty row or a stat drawn between the bounds).
// The findings themselves are open to tools that report them row by row.
#pragma once

#include <string>
#include <vector>

namespace TarnExcel
{

class ClassLoader;
class DataLoader;

// Rows a table lacks: keys the game draws and finds no row for.
struct MissingRows
{
    const char* path;                  // the table lacking the rows
    std::vector<int> keys;             // in ascending order
    std::string why;                   // who needs them, such as "cards are drawn from rows 1 to 3"
    const char* needingPath = nullptr; // the table whose rows need them, when another one
};

// A class row whose stat minimum lies above its maximum.
struct ReversedRange
{
    int index;
    const char* stat; // "Hp", "Speed", ...
    int min;
    int max;
};

// The missing rows of the registry's tables, one entry per table lacking some.
std::vector<MissingRows> FindMissingRows(const DataLoader& registry);
// Every reversed range of every class row, rows in Index order.
std::vector<ReversedRange> FindReversedRanges(const ClassLoader& classes);

// Checks the tables of the registry that are there; a table it does not hold is skipped.
void CheckTables(const DataLoader& registry);

} // namespace TarnExcel
