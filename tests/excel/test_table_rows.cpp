// The rows of a table: read as the std::map they replace (first row of an Index kept, Index
// order, lookups), with references that hold while rows are added.
#include "excel/TableRows.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TarnExcel::TableRows;

struct Row
{
    int Index = 0;
    std::string Name;

    bool operator==(const Row&) const = default;
};

// Rows added in this order, as a table file lists them.
TableRows<Row> Added(const std::vector<Row>& rows)
{
    TableRows<Row> table;
    for (const Row& row : rows)
    {
        // Rows go in without regard to order or repeats; the one Sort after the loop comes before
        // any lookup.
        table.Add(row.Index, row);
    }
    table.Sort();
    return table;
}

// The map a table of the same rows was before: the first row of an Index is kept.
std::map<int, Row> AsMap(const std::vector<Row>& rows)
{
    std::map<int, Row> map;
    for (const Row& row : rows)
    {
        map.try_emplace(row.Index, row);
    }
    return map;
}

// Both ends are included, and the sign of step sets the direction: Numbered(2, 20, 2) gives ten
// rows, Numbered(50, 1, -1) fifty falling ones. A step of 0 is not allowed.
std::vector<Row> Numbered(int first, int last, int step)
{
    std::vector<Row> rows;
    for (int index = first; step > 0 ? index <= last : index >= last; index += step)
    {
        // Some names too long to sit inside the string itself.
        rows.push_back({index, (index % 3 == 0 ? std::string(40, 'x') : "") + std::to_string(index)});
    }
    return rows;
}

TEST(TableRows, ReadsAsTheMapOfTheSameRows)
{
    const std::string knight = "\xB1\xE2\xBB\xE7"; // cp949 Hangul
    struct Case
    {
        const char* name;
        std::vector<Row> rows;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. With both
    // limits in one table, comparing two Indexes by their difference would overflow.
    std::vector<Case> cases = {
        {"empty", {}},
        {"rising", Numbered(1, 50, 1)},
        {"falling", Numbered(50, 1, -1)},
        {"more rows than 65,535", Numbered(1, 70000, 1)},
        {"repeated Index in order", {{1, "first"}, {2, knight}, {2, "second"}, {3, "c"}}},
        {"repeated Index out of order", {{5, "first five"}, {2, "two"}, {5, "second five"}, {2, "again"}}},
        {"negative and large Index",
         {{0, "zero"}, {-4, "minus"}, {2147483647, "max"}, {-2147483647 - 1, "min"}}},
    };
    std::vector<Row> shuffled = Numbered(1, 3000, 1);
    for (size_t i = 0; i < shuffled.size(); ++i)
    {
        // Only swaps are made, so every row stays in the list once, and the fixed multiplier gives
        // the same order on each run.
        std::swap(shuffled[i], shuffled[(i * 7919) % shuffled.size()]);
    }
    // Added last, so the 17 from the shuffled rows must still win after sorting.
    shuffled.push_back({17, "a repeat after the first 17"});
    cases.push_back({"shuffled with a repeat", shuffled});

    for (const Case& c : cases)
    {
        const TableRows<Row> table = Added(c.rows);
        const std::map<int, Row> expected = AsMap(c.rows);
        EXPECT_EQ(table.ToMap(), expected) << c.name;
        EXPECT_EQ(table.size(), expected.size()) << c.name;
        EXPECT_EQ(table.empty(), expected.empty()) << c.name;
        auto walked = expected.begin();
        for (const auto& [index, row] : table)
        {
            // Stops before the map's end is read if the table has more rows. A table with fewer is
            // caught by the size above.
            ASSERT_NE(walked, expected.end()) << c.name;
            EXPECT_EQ(index, walked->first) << c.name;
            EXPECT_EQ(row, walked->second) << c.name;
            ++walked;
        }
        for (const Row& row : c.rows)
        {
            ASSERT_TRUE(table.contains(row.Index)) << c.name;
            EXPECT_EQ(table.at(row.Index), expected.at(row.Index)) << c.name;
            EXPECT_EQ(table.find(row.Index)->second, expected.at(row.Index)) << c.name;
            // The largest int has no successor, so there the neighbour below is taken. A neighbour
            // may be present or not, so both answers of count are tested.
            const int neighbour = row.Index < std::numeric_limits<int>::max() ? row.Index + 1 : row.Index - 1;
            EXPECT_EQ(table.count(neighbour), expected.count(neighbour)) << c.name;
        }
    }
}

TEST(TableRows, AMissingIndexIsNotFound)
{
    const TableRows<Row> table = Added({{1, "a"}, {3, "c"}});
    // The missing Indexes lie between the rows, below them and above them.
    EXPECT_EQ(table.find(2), table.end());
    EXPECT_FALSE(table.contains(0));
    EXPECT_EQ(table.count(4), 0u);
    EXPECT_THROW(table.at(2), std::out_of_range);
}

TEST(TableRows, FindOrAddAddsAnEmptyRowInIndexOrder)
{
    TableRows<Row> table = Added({{1, "a"}, {3, "c"}});
    EXPECT_EQ(table.FindOrAdd(3).Name, "c");
    EXPECT_EQ(table.size(), 2u) << "a row that is there is not added";
    EXPECT_EQ(table.FindOrAdd(2), Row{}) << "an empty row, Index 0 as a map's [] gives";
    // The new row's own Index stays 0; only its key is -1, which the walk below shows.
    EXPECT_EQ(table.FindOrAdd(-1), Row{});
    std::vector<int> keys;
    for (const auto& [index, row] : table)
    {
        keys.push_back(index);
    }
    // The added rows are already in their places, without another call of Sort.
    EXPECT_EQ(keys, (std::vector<int>{-1, 1, 2, 3}));
}

TEST(TableRows, ARowStaysWhereItIsWhileRowsAreAdded)
{
    TableRows<Row> table = Added(Numbered(2, 20, 2));
    const Row* ten = &table.at(10);
    Row& added = table.FindOrAdd(11);
    added.Name = "eleven";
    // Adds 20,000 rows after row 10, enough to make storage in one block move. The loop after it
    // adds five rows that sort before row 10.
    for (const Row& row : Numbered(10001, 30000, 1))
    {
        table.FindOrAdd(row.Index) = row;
    }
    for (int index = 1; index < 10; index += 2)
    {
        table.FindOrAdd(index);
    }
    // The address is compared, not only the content: a caller may hold a reference while rows are
    // added.
    EXPECT_EQ(&table.at(10), ten);
    EXPECT_EQ(ten->Name, "10");
    EXPECT_EQ(&table.at(11), &added);
    EXPECT_EQ(added.Name, "eleven");
}

TEST(TableRows, ACopyIsItsOwn)
{
    TableRows<Row> table = Added(Numbered(1, 100, 1));
    const TableRows<Row> copy = table;
    table.FindOrAdd(1).Name = "changed";
    // The line above changes a row the copy has too, this one adds a row it lacks. The copy must
    // show neither.
    table.FindOrAdd(500);
    EXPECT_EQ(copy.at(1).Name, "1");
    EXPECT_EQ(copy.size(), 100u);
    EXPECT_EQ(copy.ToMap(), AsMap(Numbered(1, 100, 1)));

    TableRows<Row> assigned = Added({{7, "seven"}});
    // The target already has a row 7 named "seven", which must give way to the copy's row 7, named
    // "7".
    assigned = copy;
    EXPECT_EQ(assigned.ToMap(), copy.ToMap());
}

} // namespace
