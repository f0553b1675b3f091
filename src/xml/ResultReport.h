// The result report of loads and parses: a string of empty XML elements, one per record, named
// by fixed keywords ("<lone_end_tag tagname=\"b\" offset=\"3\"/>").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Tarn
{

// A report longer than this takes no further records.
constexpr size_t REPORT_LIMIT = 999;

// One name="value" pair of a result record.
struct ResultAttribute
{
    ResultAttribute(const char* attributeName, std::string_view text) : name(attributeName), value(text) {}
    ResultAttribute(const char* attributeName, int64_t number)
        : name(attributeName), value(std::to_string(number))
    {
    }

    const char* name;
    std::string value;
};

// Appends one record (attributes in the order given, values escaped) unless the report is full.
void AddResultRecord(std::string& report, std::string_view keyword,
                     std::initializer_list<ResultAttribute> attributes = {});

} // namespace Tarn
