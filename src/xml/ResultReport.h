// The result report of loads and parses: a string of empty XML elements, one per record, named
// by fixed keywords ("<lone_end_tag tagname=\"b\" offset=\"3\"/>"). Every keyword, its kind and
// its English description are in one table (ResultReport.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Tarn
{

// A report longer than this takes no further records.
constexpr size_t REPORT_LIMIT = 999;

// One kind of record each.
enum class ResultCode : uint8_t
{
    RootHasSibling,
    NoRootElement,
    LoneEndTag,
    UnendedStartTag,
    FirstTagSyntax,
    ExclamationTagSyntax,
    DoctypeTagSyntax,
    CommentTagSyntax,
    CdataSectionSyntax,
    TagLengthSyntax,
    UnterminatedTagSyntax,
    FileError,
    Bom,
    Read,
    Write,
    ConvertedTo,
    ConvertedFrom,
    NullsRemoved,
    ConversionLoss,
    Utf8Detection,
    Utf16Detection,
    EndianSwap,
    TruncationError,
};

// What a record tells: an error that makes the text not well-formed, the reason a file could not
// be used, or what reading or writing a file did (encodings, lengths, changes).
enum class ResultKind : uint8_t
{
    ParseError,
    FileFailure,
    Load,
};

// The keyword a report record of this code is written with (its element's name).
std::string_view ResultKeyword(ResultCode code);
// Whether records of this code are parse errors, file failures or notes of a load.
ResultKind KindOf(ResultCode code);
// The code of a keyword; nothing for a keyword no writer uses.
std::optional<ResultCode> FindResultCode(std::string_view keyword);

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
void AddResultRecord(std::string& report, ResultCode code,
                     std::initializer_list<ResultAttribute> attributes = {});

// A record as its description reads it: its attributes by name (empty when absent), and how an
// offset is shown.
struct ResultRecordView
{
    std::function<std::string(const char* name)> attribute;
    std::function<std::string(const std::string& offset)> formatOffset;
};

// The record's English description ("lone end tag 'b' at offset 3").
std::string DescribeResultRecord(ResultCode code, const ResultRecordView& record);

} // namespace Tarn
