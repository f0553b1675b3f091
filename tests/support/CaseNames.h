// Readable names for the cases of value-parametrized suites. A case type gets a PrintTo that prints
// an identifier and the suite is instantiated with ::testing::PrintToStringParamName(): the test
// name and the "GetParam() = ..." that test listings show (CTest names tests from both) then agree.
#pragma once

#include <locale>
#include <string>
#include <string_view>

namespace TarnTest
{

// Free text as a CamelCase identifier: "whole image at its size" gives "WholeImageAtItsSize".
// Anything but an ASCII letter or digit separates words. A name of digits alone is taken for an
// index by CTest, so it gets "Case" in front.
inline std::string CaseName(std::string_view text)
{
    const std::locale& ascii = std::locale::classic();
    std::string name;
    bool startsWord = true;
    for (const char c : text)
    {
        const bool partOfName = std::isalnum(c, ascii) && static_cast<unsigned char>(c) < 0x80;
        if (partOfName)
            name += startsWord ? std::toupper(c, ascii) : c;
        startsWord = !partOfName;
    }
    if (name.find_first_not_of("0123456789") == std::string::npos)
        name.insert(0, "Case");
    return name;
}

} // namespace TarnTest
