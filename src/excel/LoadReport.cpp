// Reasons and places read from a document's result records, for the tables' log lines.
#include "excel/LoadReport.h"

#include "platform/system/System.h"
#include "xml/LineColumn.h"
#include "xml/ResultReport.h"
#include "xml/XMLDocument.h"

#include <charconv>
#include <optional>

namespace TarnExcel
{

namespace
{

// Turns a document's result records into text for the log. The records are themselves XML, so
// DescribeOpenFailure and FindLoss each parse them as a second document and match its tag names
// against the result codes. The former stops at the first record that explains the failure; the
// latter goes through them all. Places come from the offset attributes, which count only when the
// whole text is a decimal number that fits; otherwise the message does without line and column.
std::optional<size_t> ParseOffset(const std::string& text)
{
    size_t offset = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return offset;
}

std::string Place(const std::string& path, std::string_view text, const std::string& offset)
{
    const std::optional<size_t> at = ParseOffset(offset);
    // An offset equal to the text's size is accepted, as an error may lie at the very end; one
    // beyond it gives the path alone.
    return at && *at <= text.size() ? path + ":" + Tarn::LineColumn(text, *at) : path;
}

} // namespace

std::string DescribeOpenFailure(const Tarn::XMLDocument& document, const std::string& path,
                                bool offsetLineColumns)
{
    const std::string& text = document.GetText();
    // Handed to DescribeReport to write the offsets; one that cannot be placed in the text is
    // returned unchanged.
    auto formatOffset = [&](const std::string& offset)
    {
        const std::optional<size_t> at = ParseOffset(offset);
        if (!offsetLineColumns || !at || *at > text.size())
        {
            return offset;
        }
        return offset + " (" + Tarn::LineColumn(text, *at) + ")";
    };
    const std::string& report = document.GetResult();
    Tarn::XMLDocument records(report.c_str());
    while (records.FindElement(nullptr))
    {
        const uint32_t r = records.GetCurrent();
        const std::optional<Tarn::ResultCode> code = Tarn::FindResultCode(records.GetTagName(r));
        if (code == Tarn::ResultCode::FileError)
        {
            return path + ": " + records.GetAttribute(r, "msg");
        }
        // Records of loading a file; every other keyword is a parse error.
        if (code && Tarn::KindOf(*code) == Tarn::ResultKind::Load)
        {
            continue;
        }
        const Tarn::ElementRecord& record = *records.GetRecord(r);
        // Cuts this one record out of the report, so that the description covers it and not the
        // records around it.
        const std::string alone = report.substr(record.start, record.length);
        const std::string description = Tarn::XMLDocument::DescribeReport(alone, formatOffset);
        return Place(path, document.GetText(), records.GetAttribute(r, "offset")) + ": " + description;
    }
    // Reached when no record gave a reason, so the text itself decides between the two general
    // answers.
    return path + (document.GetText().empty() ? ": empty file" : ": not well-formed");
}

LoadLoss FindLoss(const Tarn::XMLDocument& document)
{
    Tarn::XMLDocument records(document.GetResult().c_str());
    std::string encoding;
    std::string lost;
    std::string removed;
    LoadLoss loss;
    auto noteOffset = [&loss](const std::string& text)
    {
        // Keeps the smallest offset whatever the order of the records: 120 followed by 40 leaves
        // 40.
        const std::optional<size_t> at = ParseOffset(text);
        if (at && (!loss.offset || *at < *loss.offset))
        {
            loss.offset = at;
        }
    };
    while (records.FindElement(nullptr))
    {
        const uint32_t r = records.GetCurrent();
        const std::optional<Tarn::ResultCode> code = Tarn::FindResultCode(records.GetTagName(r));
        if (code == Tarn::ResultCode::Read)
        {
            // Remembered for the ConversionLoss branch, which relies on the Read record coming
            // first to name the encoding.
            encoding = records.GetAttribute(r, "encoding");
        }
        else if (code == Tarn::ResultCode::ConversionLoss)
        {
            lost = "converting " + encoding + " to code page " + std::to_string(Platform::GetAnsiCodePage());
        }
        else if (code == Tarn::ResultCode::NullsRemoved)
        {
            removed = records.GetAttribute(r, "count") + " NUL characters removed";
        }
        else
        {
            // Skips noteOffset, so the offsets of unrelated records cannot pass for the place of a
            // loss.
            continue;
        }
        noteOffset(records.GetAttribute(r, "offset"));
    }
    // Joins the two parts only when both exist, as in "converting UTF-8 to code page 1252; 3 NUL
    // characters removed".
    loss.what = lost.empty() ? removed : removed.empty() ? lost : lost + "; " + removed;
    if (loss.what.empty())
    {
        // A Read record also passes through noteOffset, so an offset may have been noted although
        // nothing was lost.
        loss.offset.reset();
    }
    return loss;
}

std::string DescribeLoss(const Tarn::XMLDocument& document, const std::string& path)
{
    const LoadLoss loss = FindLoss(document);
    if (loss.what.empty())
    {
        return "";
    }
    const std::string place =
        loss.offset ? Place(path, document.GetText(), std::to_string(*loss.offset)) : path;
    return "Path(" + place + ") " + loss.what;
}

} // namespace TarnExcel
