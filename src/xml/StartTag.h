// How the parser reads a start tag of any form, shared with the editors so that an edited tag is
// read back as the parser will read it.
#pragma once

#include "xml/LeadBytes.h"

#include <cstddef>
#include <string_view>

namespace Tarn
{

// Where the parser finds a start tag's end, and whether the tag is an empty element's.
struct StartTagReading
{
    bool ended = false; // a ">" of its own ends the tag inside the text
    size_t end = 0;     // one past that ">"
    bool empty = false; // "/>" ends an empty-element tag
};

// The tag that opens at text[from] with "<" and a name start, stepping by whole characters. A
// quoted value may run past a ">" and on through the rest of the text.
StartTagReading ReadStartTag(std::string_view text, size_t from, const LeadBytes& lead);

} // namespace Tarn
