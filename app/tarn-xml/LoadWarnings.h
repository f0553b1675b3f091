// Warnings about a well-formed document: what its load changed (characters lost in the
// conversion to the ANSI code page, NUL characters removed) and attributes written twice in one
// tag, each with the line:column of the first place.
#pragma once

#include "xml/XMLDocument.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TarnXml
{

// Repeated attributes listed per file at most; the rest are counted in one more line.
constexpr size_t MAX_LISTED_REPEATS = 20;

// line:column (both from 1, columns in characters) of an offset into the loaded ANSI text.
std::string LineColumn(const std::string& text, size_t offset);

// doc: loaded from the file at osPath, which is read again to find the places.
std::vector<std::string> LoadWarnings(const Tarn::XMLDocument& doc, const std::string& osPath);
std::vector<std::string> RepeatedAttributeWarnings(const Tarn::XMLDocument& doc);

} // namespace TarnXml
