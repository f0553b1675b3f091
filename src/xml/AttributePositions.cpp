// The recorded attribute positions of a parse.
#include "xml/AttributePositions.h"

#include "platform/system/System.h"

#include <algorithm>

namespace Tarn
{

void AttributePositions::Clear()
{
    positions_.clear();
    firstOf_.clear();
    prepared_ = 0;
}

void AttributePositions::Reserve(size_t attributes, size_t records)
{
    positions_.reserve(attributes);
    firstOf_.reserve(records + 1);
    prepared_ = 0;
}

// The room is reserved generously and only what is written is taken: its pages are asked for a
// stretch at a time, just ahead of the writing.
void AttributePositions::PrepareAhead()
{
    constexpr size_t STRETCH = (1u << 20) / sizeof(AttributePosition);
    const size_t end = std::min(positions_.capacity(), positions_.size() + STRETCH);
    if (end > prepared_)
    {
        Platform::PrepareForWriting(positions_.data() + prepared_,
                                    (end - prepared_) * sizeof(AttributePosition));
    }
    prepared_ = std::max(prepared_, end);
}

// firstOf_ always ends with an entry that closes the last record's range: the one for the next
// record, not recorded until that record is assigned.
void AttributePositions::AssignOtherCase(uint32_t record, size_t mark, bool recorded)
{
    const uint32_t first = static_cast<uint32_t>(recorded ? mark : positions_.size());
    while (firstOf_.size() <= record)
    {
        firstOf_.push_back(first | NOT_RECORDED);
    }
    firstOf_[record] = recorded ? first : first | NOT_RECORDED;
    firstOf_.push_back(static_cast<uint32_t>(positions_.size()) | NOT_RECORDED);
    if (positions_.size() + PREPARE_MARGIN > prepared_)
    {
        PrepareAhead();
    }
}

} // namespace Tarn
