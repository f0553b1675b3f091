// What a table says about a file it could not use or could not read whole: the reason a load or
// parse failed (a file error, or the first parse error at path:line:column), and the first place
// where loading lost characters. Both come from the document's result records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tarn
{
class XMLDocument;
}

namespace TarnExcel
{

// "path: reason" or "path:line:column: reason".
std::string DescribeOpenFailure(const Tarn::XMLDocument& document, const std::string& path);

// Empty when the load kept every character; else "Path(path:line:column) what was lost".
std::string DescribeLoss(const Tarn::XMLDocument& document, const std::string& path);

// "line:column" of an offset into the text, both from 1; columns count characters of the ANSI
// code page, so a double-byte character is one column.
std::string LineColumn(std::string_view text, size_t offset);

} // namespace TarnExcel
