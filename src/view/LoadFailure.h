// Why an XML file of the renderer (a sprite or an animation file) could not be opened, in one
// phrase for the log: the file error, or the first place where the text is not well-formed.
#pragma once

#include <string>

namespace Tarn
{
class XMLDocument;
}

namespace TarnView
{

// "path: reason" for a file error, "path:line:column: reason" for a parse error (line and
// column from 1, columns in characters), with the count of further errors when there are any.
// Empty when the document's result report holds nothing to say.
std::string DescribeLoadFailure(const Tarn::XMLDocument& document, const std::string& path);

} // namespace TarnView
