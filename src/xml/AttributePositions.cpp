// The recorded attribute positions of a parse.
#include "xml/AttributePositions.h"

namespace Tarn
{

void AttributePositions::Clear()
{
    positions_.clear();
    firstOf_.clear();
}

// firstOf_ always ends with an entry that closes the last record's range: the one for the next
// record, not recorded until that record is assigned.
void AttributePositions::Assign(uint32_t record, size_t mark, bool recorded)
{
    const uint32_t first = static_cast<uint32_t>(recorded ? mark : positions_.size());
    while (firstOf_.size() <= record)
        firstOf_.push_back(first | NOT_RECORDED);
    firstOf_[record] = recorded ? first : first | NOT_RECORDED;
    firstOf_.push_back(static_cast<uint32_t>(positions_.size()) | NOT_RECORDED);
}

} // namespace Tarn
