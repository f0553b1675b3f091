// Character classes and name handling shared by the XML scanners: whitespace, name-start
// characters, tag names and the name comparison with its case rule.
#pragma once

#include "xml/LeadBytes.h"

#include <cstddef>
#include <string_view>

namespace Tarn
{

// Space, tab, carriage return or line feed: the blanks XML allows between its parts.
inline bool IsXmlWhitespace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ":", "A"-"Z", "_", "a"-"z", 0x7B-0x7F and every byte from 0x80 up.
inline bool IsNameStart(unsigned char c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || c >= 'a';
}

// A tag name ends at whitespace or one of ! " ' / ; < = > ? backslash.
inline bool EndsTagName(unsigned char c)
{
    switch (c)
    {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '!':
    case '"':
    case '\'':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '\\':
        return true;
    default:
        return false;
    }
}

// The end of the name that starts at text[from], stepping over double-byte characters.
size_t TagNameEnd(std::string_view text, size_t from, const LeadBytes& lead);

// Two names from the text: same length and bytes (ASCII case ignored with ignoreCase until the
// first byte of 0x80 or above has matched).
bool SameName(std::string_view a, std::string_view b, bool ignoreCase);

// A name from the text against a caller's name: the caller's name must end right after it or
// go on with one of " / = [ ]".
bool NameMatches(std::string_view textName, std::string_view callerName, bool ignoreCase);

// An attribute name from a tag against a caller's name, read as the tag's tokens read a name: up
// to whitespace, "=" or a quote. "[", "]" and "/" belong to the name, so "T]x" never finds "T".
bool AttributeNameMatches(std::string_view textName, std::string_view callerName, bool ignoreCase);
// The part of a caller's name that AttributeNameMatches compares, for a caller that compares one
// name against many attributes (then SameName with it gives the same answer).
std::string_view AttributeNameToCompare(std::string_view callerName);

// Whether a start tag can hold the name and its tokens read it back whole: not empty, and without
// whitespace, "=", a quote, "<" or ">".
bool IsWritableAttributeName(std::string_view name);

} // namespace Tarn
