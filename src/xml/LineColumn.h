// Where a byte offset of a loaded text lies, as people count: line and column, both from 1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tarn
{

// "line:column" of an offset into text in the ANSI code page. Lines end at "\n"; columns count
// characters, so a double-byte character is one column. An offset past the end counts to the end.
std::string LineColumn(std::string_view text, size_t offset);

} // namespace Tarn
