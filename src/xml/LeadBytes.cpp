// Lead-byte tables, cached per code page.
#include "xml/LeadBytes.h"

#include "platform/system/System.h"

#include <map>
#include <memory>
#include <mutex>

namespace Tarn
{

namespace
{

// Second bytes of the double-byte code pages start at these values.
uint8_t MinTrailByteOf(unsigned codePage)
{
    // On a page with lead bytes, 0 makes NodeScanner::FindChar walk character by character for any
    // target. Page 1361 does the same for '<', as 0x3C is not below 0x31.
    switch (codePage)
    {
    case 949:
        return 0x41;
    case 932:
    case 936:
    case 950:
        return 0x40;
    case 1361:
        return 0x31;
    default:
        return 0;
    }
}

} // namespace

LeadBytes::LeadBytes(unsigned codePage) : minTrailByte_(MinTrailByteOf(codePage))
{
    for (unsigned c = 0; c < 256; ++c)
    {
        // Bytes below 0x80 keep a step of 1 whatever the platform says, because Next assumes it.
        const bool lead = c >= 0x80 && Platform::IsLeadByte(static_cast<unsigned char>(c), codePage);
        step_[c] = lead ? 2 : 1;
        hasLeadBytes_ = hasLeadBytes_ || lead;
    }
    // Copied only once step_ is full; the loop below then zeroes entries in the copy alone.
    tagStep_ = step_;
    for (const unsigned char c : {'>', '=', '"', '\'', ' ', '\t', '\n', '\r'})
    {
        tagStep_[c] = 0;
    }
}

const LeadBytes& LeadBytes::ForCodePage(unsigned codePage)
{
    thread_local unsigned lastCodePage = ~0u;
    thread_local const LeadBytes* last = nullptr;
    // Repeated calls on a thread skip the lock. The kept pointer stays good because no entry is
    // ever erased from the map.
    if (last != nullptr && lastCodePage == codePage)
    {
        return *last;
    }

    static std::mutex mutex;
    static std::map<unsigned, std::unique_ptr<LeadBytes>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto& table = tables[codePage];
    if (!table)
    {
        table = std::make_unique<LeadBytes>(codePage);
    }
    lastCodePage = codePage;
    last = table.get();
    return *last;
}

const LeadBytes& LeadBytes::Ansi()
{
    return ForCodePage(Platform::GetAnsiCodePage());
}

} // namespace Tarn
