// Line and column of a byte offset, as the load failures and warnings of every XML reader print it.
#include "XmlTestSupport.h"
#include "xml/LineColumn.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct PlaceCase
{
    const char* text;
    size_t offset;
    const char* place;
};

TEST(LineColumn, CountsLinesAndCharactersFromOne)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    const PlaceCase cases[] = {
        {"<a>", 0, "1:1"},
        {"<a>", 2, "1:3"},
        {"<a>\r\n<b>", 5, "2:1"}, // the carriage return is a column of the first line
        {"<a>\r\n<b>", 4, "1:5"},
        {"\xB0\xA1\xB0\xA1<b>", 4, "1:3"}, // a double-byte character is one column
        {"\xB0\xA1<b>", 1, "1:2"},         // inside a character: counted up to its end
        {"\n\n\xB0\xA1x", 5, "3:3"},
        {"<a>", 99, "1:4"}, // past the end: the end
        {"", 0, "1:1"},
    };
    for (const PlaceCase& c : cases)
        EXPECT_EQ(Tarn::LineColumn(c.text, c.offset), c.place) << c.text << " @" << c.offset;
}

} // namespace
