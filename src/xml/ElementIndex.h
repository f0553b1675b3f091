// The element index of a document: fixed-size element records in segments of 65,536, addressed
// by a 32-bit index whose high 16 bits select the segment. Record 0 stands for the document.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarn
{

constexpr uint32_t MAX_START_TAG_LENGTH = 0x3FFFFF; // 22 bits
constexpr uint32_t MAX_END_TAG_LENGTH = 0x3FF;      // 10 bits

enum ElementFlags : uint32_t
{
    ELEMENT_LEVEL_MASK = 0xFFFF,
    ELEMENT_FIRST_CHILD = 0x80000,
    ELEMENT_UNENDED = 0x100000,
    ELEMENT_HAS_ERROR = 0x200000,
    ELEMENT_PASS_ERROR = 0x800000,
};

// One element of a parsed document: where it stands in the text and where it sits in the tree.
struct ElementRecord
{
    uint32_t start;
    uint32_t length;
    uint32_t tagLengths; // start-tag length in the low 22 bits, end-tag length in the high 10
    uint32_t levelAndFlags;
    uint32_t parent;
    uint32_t firstChild;
    uint32_t next;
    uint32_t prev; // of the first child: the last sibling

    uint32_t StartTagLength() const { return tagLengths & MAX_START_TAG_LENGTH; }
    uint32_t EndTagLength() const { return tagLengths >> 22; }
    void SetTagLengths(uint32_t startTag, uint32_t endTag)
    {
        tagLengths = (startTag & MAX_START_TAG_LENGTH) | (endTag << 22);
    }
    uint32_t Level() const { return levelAndFlags & ELEMENT_LEVEL_MASK; }
    bool Has(uint32_t flag) const { return (levelAndFlags & flag) != 0; }
    uint32_t End() const { return start + length; }
};
static_assert(sizeof(ElementRecord) == 32);

class ElementIndex
{
public:
    static constexpr uint32_t SEGMENT_SIZE = 65536;

    uint32_t Capacity() const { return capacity_; }
    bool Empty() const { return capacity_ == 0; }
    // Grows to hold at least count records (never beyond 2^32 - 1); false when it cannot.
    bool Reserve(uint64_t count);
    // Grows to 1.5 times its size when index does not fit. Records are taken in rising order:
    // the pages of the ones just ahead are asked for before they are written.
    bool EnsureFits(uint32_t index)
    {
        if (index < prepared_)
        {
            return true;
        }
        return Grow(index);
    }
    void Clear();
    size_t MemoryBytes() const { return size_t{capacity_} * sizeof(ElementRecord); }

    ElementRecord& operator[](uint32_t index) { return segments_[index >> 16][index & 0xFFFF]; }
    const ElementRecord& operator[](uint32_t index) const { return segments_[index >> 16][index & 0xFFFF]; }

private:
    bool Grow(uint32_t index);

    std::vector<std::unique_ptr<ElementRecord[]>> segments_;
    uint32_t capacity_ = 0;
    uint32_t prepared_ = 0; // records below this fit and their pages were asked for
};

} // namespace Tarn
