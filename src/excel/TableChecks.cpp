// The game draws a class key from 1 to the class count and takes the tribe of the same key, and
// a card key from 1 to the image count; a key without its row draws an empty row.
#include "excel/TableChecks.h"

#include "excel/ClassLoader.h"
#include "excel/DataLoader.h"
#include "excel/ImageLoader.h"
#include "excel/TribeLoader.h"

#include <string>
#include <vector>

namespace TarnExcel
{

namespace
{

// Missing keys listed in a warning before the list is cut.
constexpr size_t LISTED_KEYS = 8;

// Tries each key from 1 to count and collects those the table lacks, in rising order. With rows 1,
// 2 and 4 and a count of 3, the result is key 3; row 4 lies past the count and is not looked at. A
// count of 0 gives an empty list.
template <typename Table> std::vector<int> MissingKeys(const Table& table, size_t count)
{
    std::vector<int> missing;
    for (int key = 1; key <= static_cast<int>(count); ++key)
    {
        if (!table.Has(key))
            missing.push_back(key);
    }
    return missing;
}

// The count is passed apart from the table because it may come from another one, as it does for
// tribes.
template <typename Table>
void WarnOfMissingKeys(const Table& table, size_t count, const std::string& why, const char* path)
{
    const std::vector<int> missing = MissingKeys(table, count);
    if (missing.empty())
        return;
    std::string keys;
    for (size_t i = 0; i < missing.size() && i < LISTED_KEYS; ++i)
        keys += (i == 0 ? "" : ", ") + std::to_string(missing[i]);
    // Ten missing keys 1 to 10 are written as 1 to 8 followed by ", ... (10 in all)"; exactly
    // eight are listed without this ending.
    if (missing.size() > LISTED_KEYS)
        keys += ", ... (" + std::to_string(missing.size()) + " in all)";
    Table::Warn("Rows missing. Path(" + std::string(path) + ") Index " + keys + " (" + why + ")");
}

std::string RowsOneTo(size_t count)
{
    return "1 to " + std::to_string(count);
}

void WarnOfReversedRanges(const ClassLoader& classes)
{
    struct Range
    {
        const char* stat;
        int ClassRecord::*min;
        int ClassRecord::*max;
    };
    // Pointers to members let one loop compare every pair. A stat added to the class table is
    // checked only once it has a line here.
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
    std::string first;
    size_t reversed = 0;
    for (const auto& [index, row] : classes.Records())
    {
        for (const Range& range : ranges)
        {
            // Equal bounds pass, as they simply fix the stat at one value.
            if (row.*range.min <= row.*range.max)
                continue;
            // Counts every reversed pair but words only the first, such as "Index 4 Hp_Min 90 >
            // Hp_Max 60", so a badly filled table gives one warning instead of many.
            if (reversed++ == 0)
                first = "Index " + std::to_string(index) + " " + range.stat + "_Min " +
                        std::to_string(row.*range.min) + " > " + range.stat + "_Max " +
                        std::to_string(row.*range.max);
        }
    }
    if (reversed > 0)
        ClassLoader::Warn("Reversed ranges. Path(" + std::string(ClassTable::path) + ") " + first + " (" +
                          std::to_string(reversed) + " in all; a stat is drawn between the two bounds)");
}

} // namespace

void CheckTables(DataLoader& registry)
{
    // Find returns null for a table that is not enlisted in this registry, and the checks that
    // need it are then left out.
    const ImageLoader* images = registry.Find<ImageLoader>();
    const TribeLoader* tribes = registry.Find<TribeLoader>();
    const ClassLoader* classes = registry.Find<ClassLoader>();
    if (images)
        WarnOfMissingKeys(*images, images->Count(), "cards are drawn from rows " + RowsOneTo(images->Count()),
                          ImageTable::path);
    // The class count sets the range here, not the tribe count: with five class rows and tribe
    // rows 1 to 4, Index 5 is reported.
    if (tribes && classes)
        WarnOfMissingKeys(*tribes, classes->Count(),
                          "every class row " + RowsOneTo(classes->Count()) +
                              " needs a tribe row of the same Index",
                          TribeTable::path);
    if (classes)
    {
        // Compares the table with its own row count, which finds gaps in the numbering: three rows
        // with keys 1, 2 and 5 mean that key 3 is missing.
        WarnOfMissingKeys(*classes, classes->Count(),
                          "classes are drawn from rows " + RowsOneTo(classes->Count()), ClassTable::path);
        WarnOfReversedRanges(*classes);
    }
}

} // namespace TarnExcel
