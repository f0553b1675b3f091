// Segment allocation of the element index.
#include "xml/ElementIndex.h"

#include "platform/system/System.h"

#include <algorithm>
#include <cstring>

namespace Tarn
{

bool ElementIndex::Reserve(uint64_t count)
{
    constexpr uint64_t MAX_RECORDS = 0xFFFFFFFFull;
    if (count <= capacity_)
    {
        return true;
    }
    if (count > MAX_RECORDS)
    {
        return false;
    }

    // A partial last segment is replaced by a larger one; later segments are whole except the last.
    const uint32_t partial = capacity_ % SEGMENT_SIZE;
    if (partial != 0)
    {
        prepared_ = std::min(prepared_, capacity_ - partial); // the segment moves
        const uint32_t size =
            static_cast<uint32_t>(std::min<uint64_t>(SEGMENT_SIZE, count - (capacity_ - partial)));
        auto grown = std::make_unique_for_overwrite<ElementRecord[]>(size);
        std::memcpy(grown.get(), segments_.back().get(), partial * sizeof(ElementRecord));
        segments_.back() = std::move(grown);
        capacity_ += size - partial;
    }
    while (capacity_ < count)
    {
        const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(SEGMENT_SIZE, count - capacity_));
        segments_.push_back(std::make_unique_for_overwrite<ElementRecord[]>(size));
        capacity_ += size;
    }
    return true;
}

bool ElementIndex::Grow(uint32_t index)
{
    if (index >= capacity_ && !Reserve(std::max<uint64_t>(uint64_t{index} + 1, uint64_t{capacity_} * 3 / 2)))
    {
        return false;
    }
    // A stretch ahead, inside the segment of index.
    constexpr uint32_t STRETCH = 32768;
    const uint32_t segmentEnd =
        static_cast<uint32_t>(std::min<uint64_t>(capacity_, (uint64_t{index >> 16} + 1) << 16));
    const uint32_t end = std::min(segmentEnd, index + STRETCH);
    Platform::PrepareForWriting(&(*this)[index], size_t{end - index} * sizeof(ElementRecord));
    prepared_ = end;
    return true;
}

void ElementIndex::Clear()
{
    segments_.clear();
    capacity_ = 0;
    prepared_ = 0;
}

} // namespace Tarn
