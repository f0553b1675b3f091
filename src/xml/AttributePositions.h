// Where the attributes of each start tag lie, recorded while the parse scans the tag so that
// reading them needs no second scan of the tag. Tags of an unusual form are not recorded: their
// readers scan the tag text as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Tarn
{

// One attribute, as offsets from the tag's "<"; the value without its quotes, not decoded.
struct AttributePosition
{
    uint16_t nameBegin;
    uint16_t nameLength;
    uint16_t valueBegin;
    uint16_t valueLength;
};

class AttributePositions
{
public:
    // Offsets are 16-bit: longer tags are not recorded.
    static constexpr size_t MAX_TAG_LENGTH = 0xFFFF;

    void Clear();
    void Reserve(size_t attributes, size_t records);

    // The scanner's side: positions added after Mark belong to the tag being scanned.
    size_t Mark() const { return positions_.size(); }
    AttributePosition& Add() { return positions_.emplace_back(); }
    void DropFrom(size_t mark) { positions_.resize(mark); }

    // The element pass's side: record takes the positions added since mark, or none (recorded
    // false: its tag is read from the text). Records are assigned in increasing order.
    void Assign(uint32_t record, size_t mark, bool recorded)
    {
        if (record + size_t{1} != firstOf_.size() || positions_.size() + PREPARE_MARGIN > prepared_)
        {
            return AssignOtherCase(record, mark, recorded);
        }
        const uint32_t end = static_cast<uint32_t>(positions_.size());
        firstOf_.back() = recorded ? static_cast<uint32_t>(mark) : end | NOT_RECORDED;
        firstOf_.push_back(end | NOT_RECORDED);
    }

    bool Has(uint32_t record) const
    {
        return size_t{record} + 1 < firstOf_.size() && (firstOf_[record] & NOT_RECORDED) == 0;
    }
    std::span<const AttributePosition> Of(uint32_t record) const
    {
        const uint32_t first = firstOf_[record] & ~NOT_RECORDED;
        const uint32_t end = firstOf_[record + 1] & ~NOT_RECORDED;
        return std::span<const AttributePosition>(positions_).subspan(first, end - first);
    }
    size_t MemoryBytes() const
    {
        return positions_.capacity() * sizeof(AttributePosition) + firstOf_.capacity() * sizeof(uint32_t);
    }

private:
    static constexpr uint32_t NOT_RECORDED = 0x80000000u;
    static constexpr size_t PREPARE_MARGIN = 4096;

    void PrepareAhead();
    // Assign's other cases: records skipped since the last, or the pages ahead to ask for.
    void AssignOtherCase(uint32_t record, size_t mark, bool recorded);

    std::vector<AttributePosition> positions_;
    size_t prepared_ = 0; // positions whose pages were asked for ahead of the writing
    // Per record, the index of its first position (the next record's gives the end).
    std::vector<uint32_t> firstOf_;
};

} // namespace Tarn
