// Line and column of a byte offset.
#include "xml/LineColumn.h"

#include "xml/LeadBytes.h"

namespace Tarn
{

// Walks the text by whole characters up to the offset, counting newlines and the characters since
// the last one.
std::string LineColumn(std::string_view text, size_t offset)
{
    const LeadBytes& lead = LeadBytes::Ansi();
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++column)
    {
        if (text[i] == '\n')
        {
            ++line;
            // The loop's own ++column makes this 1 for the next character.
            column = 0;
        }
        i = lead.Next(text.data(), i);
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

} // namespace Tarn
