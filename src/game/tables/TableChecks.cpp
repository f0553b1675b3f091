// The game draws a class key from 1 to the class count and takes the tribe of the same key, and
// a card key from 1 to the image count; a key without its row draws an empty row.
#include "game/tables/TableChecks.h"

#include "excel/DataLoader.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TribeLoader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TarnExcel
{

namespace
{

// Missing keys listed in a warning before the list is cut.
constexpr size_t LISTED_KEYS = 8;

// One walk of the rows in Index order beside the keys 1 to count.
template <typename Table> std::vector<int> MissingKeys(const Table& table, size_t count)
{
    // The walk relies on Records() giving its rows in ascending Index order. With rows 1, 2 and 5
    // and a count of 3, next reaches 3 after two rows, row 5 ends the walk, and the last loop adds
    // 3.
    std::vector<int> missing;
    const int64_t last = static_cast<int64_t>(count);
    int64_t next = 1;
    for (const auto& [index, row] : table.Records())
    {
        // Rows above the count are not drawn, so they neither fill a key nor extend the range. The
        // loop after the walk still adds the keys left below them.
        if (index > last)
        {
            break;
        }
        // A row beyond next leaves a gap: with next at 2 and a row of Index 4, the keys 2 and 3
        // are added.
        for (; next < index; ++next)
        {
            missing.push_back(static_cast<int>(next));
        }
        // The maximum keeps next from moving back below 1 on a zero or negative Index. The sum is
        // taken in 64 bits, so the highest int does not overflow.
        next = std::max(next, int64_t{index} + 1);
    }
    // Keys after the last row in range. For an empty table this loop adds the whole of 1 to count.
    for (; next <= last; ++next)
    {
        missing.push_back(static_cast<int>(next));
    }
    return missing;
}

// Appends an entry only when keys are missing, so a complete table leaves found unchanged. The
// count may come from another table, and needingPath then names that table.
template <typename Table>
void AddMissing(std::vector<MissingRows>& found, const Table& table, size_t count, std::string why,
                const char* needingPath = nullptr)
{
    std::vector<int> keys = MissingKeys(table, count);
    if (!keys.empty())
    {
        found.push_back({Table::Path(), std::move(keys), std::move(why), needingPath});
    }
}

std::string RowsOneTo(size_t count)
{
    return "1 to " + std::to_string(count);
}

// Builds a single message however many keys are missing. Ten missing keys 1 to 10 read "1, 2, 3,
// 4, 5, 6, 7, 8, ... (10 in all)", while exactly eight are listed without the total.
void WarnOfMissingRows(const MissingRows& rows)
{
    std::string keys;
    for (size_t i = 0; i < rows.keys.size() && i < LISTED_KEYS; ++i)
    {
        keys += (i == 0 ? "" : ", ") + std::to_string(rows.keys[i]);
    }
    if (rows.keys.size() > LISTED_KEYS)
    {
        keys += ", ... (" + std::to_string(rows.keys.size()) + " in all)";
    }
    const std::string message =
        "Rows missing. Path(" + std::string(rows.path) + ") Index " + keys + " (" + rows.why + ")";
    // The path picks the loader that gives the warning. The string_view compares the text, as
    // comparing the two pointers would test addresses only. A path that is neither the image nor
    // the tribe table's goes to the class loader, so a further checked table needs its own branch.
    if (std::string_view(rows.path) == ImageTable::path)
    {
        ImageLoader::Warn(message);
    }
    else if (std::string_view(rows.path) == TribeTable::path)
    {
        TribeLoader::Warn(message);
    }
    else
    {
        ClassLoader::Warn(message);
    }
}

// Only the first finding is spelled out, and the total stands for the rest. An Hp range of 10 to 5
// in row 2 reads "Index 2 Hp_Min 10 > Hp_Max 5".
void WarnOfReversedRanges(const std::vector<ReversedRange>& reversed)
{
    if (reversed.empty())
    {
        return;
    }
    const ReversedRange& first = reversed.front();
    const std::string stat = first.stat;
    ClassLoader::Warn("Reversed ranges. Path(" + std::string(ClassTable::path) + ") Index " +
                      std::to_string(first.index) + " " + stat + "_Min " + std::to_string(first.min) + " > " +
                      stat + "_Max " + std::to_string(first.max) + " (" + std::to_string(reversed.size()) +
                      " in all; a stat is drawn between the two bounds)");
}

} // namespace

std::vector<MissingRows> FindMissingRows(const DataLoader& registry)
{
    const ImageLoader* images = registry.Find<ImageLoader>();
    const TribeLoader* tribes = registry.Find<TribeLoader>();
    const ClassLoader* classes = registry.Find<ClassLoader>();
    std::vector<MissingRows> found;
    if (images)
    {
        AddMissing(found, *images, images->Count(),
                   "cards are drawn from rows " + RowsOneTo(images->Count()));
    }
    // The class count sets the range here, so both tables must be there. With four classes and
    // tribe rows 1 to 3, key 4 is reported against the tribe table.
    if (tribes && classes)
    {
        AddMissing(found, *tribes, classes->Count(),
                   "every class row " + RowsOneTo(classes->Count()) + " needs a tribe row of the same Index",
                   ClassTable::path);
    }
    // A table is also checked against its own count, which finds holes in its numbering: with a
    // count of 3 and rows 1, 2 and 4, key 3 is missing.
    if (classes)
    {
        AddMissing(found, *classes, classes->Count(),
                   "classes are drawn from rows " + RowsOneTo(classes->Count()));
    }
    return found;
}

std::vector<ReversedRange> FindReversedRanges(const ClassLoader& classes)
{
    // Member pointers let one loop compare the bounds of each stat. A stat added to ClassRecord is
    // not checked until it has an entry in ranges.
    struct Range
    {
        const char* stat;
        int ClassRecord::*min;
        int ClassRecord::*max;
    };
    static constexpr Range ranges[] = {
        {"Hp", &ClassRecord::Hp_Min, &ClassRecord::Hp_Max},
        {"Speed", &ClassRecord::Speed_Min, &ClassRecord::Speed_Max},
        {"Str", &ClassRecord::Str_Min, &ClassRecord::Str_Max},
        {"Dex", &ClassRecord::Dex_Min, &ClassRecord::Dex_Max},
        {"Agi", &ClassRecord::Agi_Min, &ClassRecord::Agi_Max},
        {"Phy", &ClassRecord::Phy_Min, &ClassRecord::Phy_Max},
        {"Int", &ClassRecord::Int_Min, &ClassRecord::Int_Max},
        {"Wis", &ClassRecord::Wis_Min, &ClassRecord::Wis_Max},
        {"Luck", &ClassRecord::Luck_Min, &ClassRecord::Luck_Max},
    };
    std::vector<ReversedRange> reversed;
    for (const auto& [index, row] : classes.Records())
    {
        for (const Range& range : ranges)
        {
            // Equal bounds pass, as they describe a fixed value. One row can add several findings,
            // in the order of ranges.
            if (row.*range.min > row.*range.max)
            {
                reversed.push_back({index, range.stat, row.*range.min, row.*range.max});
            }
        }
    }
    return reversed;
}

void CheckTables(const DataLoader& registry)
{
    for (const MissingRows& rows : FindMissingRows(registry))
    {
        WarnOfMissingRows(rows);
    }
    // Ranges exist only in the class table, so without it this step is left out. The missing rows
    // have been reported by then.
    if (const ClassLoader* classes = registry.Find<ClassLoader>())
    {
        WarnOfReversedRanges(FindReversedRanges(*classes));
    }
}

} // namespace TarnExcel
