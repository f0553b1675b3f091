// What a table says about a file it could not use or could not read whole: the reason a load or
// parse failed (a file error, or the first parse error at path:line:column), and the first place
// where loading lost characters. Both come from the document's result records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tarn
{
class XMLDocument;
}

namespace TarnExcel
{

// "path: reason" or "path:line:column: reason"; with offsetLineColumns, each offset in the reason
// is followed by its line:column, "offset 51 (3:1)".
std::string DescribeOpenFailure(const Tarn::XMLDocument& document, const std::string& path,
                                bool offsetLineColumns = false);

// What a load lost: "converting ENCODING to code page N" and/or "N NUL characters removed" (empty
// when nothing), and the offset of the first place in the loaded text, when known.
struct LoadLoss
{
    std::string what;
    std::optional<size_t> offset;
};
// What the document's load lost, from its result records.
LoadLoss FindLoss(const Tarn::XMLDocument& document);

// Empty when the load kept every character; else "Path(path:line:column) what was lost".
std::string DescribeLoss(const Tarn::XMLDocument& document, const std::string& path);

} // namespace TarnExcel
