// Entity and character references: decoding document text into plain text, escaping plain text
// for the document, and wrapping text in CDATA sections. Strings are in the ANSI code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarn
{

// Code point of an HTML 4.01 character entity name (plus apos), 0 when unknown. Names match
// without regard to case; of two names that differ only in case, the one spelled the same way
// wins, and a spelling that matches neither gives the capitalised one.
uint32_t LookupEntity(std::string_view name);

// Replaces entity and character references; flags 0x100 trims, 0x200 collapses whitespace.
// length -1 reads up to the terminating zero.
std::string DecodeEntities(uint32_t flags, const char* text, int64_t length = -1);
// The same, written over out so that a caller filling many strings reuses their room.
void DecodeEntitiesInto(std::string& out, uint32_t flags, std::string_view text);
// The decoded text without a copy where none is needed: text itself when it holds no reference
// (and no whitespace is to be folded), otherwise scratch filled with the decoded text.
std::string_view DecodeEntitiesView(std::string& scratch, uint32_t flags, std::string_view text);

// Escapes < & > (and both quotes with 0x100); with 0x8 references already present are kept.
std::string EncodeEntities(std::string_view text, uint32_t flags = 0);

// The text as a CDATA section, any "]]>" inside split across two sections.
std::string WrapCData(std::string_view text);

} // namespace Tarn
