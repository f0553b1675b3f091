// Lead-byte tables, cached per code page.
#include "xml/LeadBytes.h"

#include "platform/system/System.h"

#include <map>
#include <memory>
#include <mutex>

namespace Tarn
{

LeadBytes::LeadBytes(unsigned codePage)
{
    for (unsigned c = 0; c < 256; ++c)
    {
        const bool lead = c >= 0x80 && Platform::IsLeadByte(static_cast<unsigned char>(c), codePage);
        step_[c] = lead ? 2 : 1;
        hasLeadBytes_ = hasLeadBytes_ || lead;
    }
}

const LeadBytes& LeadBytes::ForCodePage(unsigned codePage)
{
    thread_local unsigned lastCodePage = ~0u;
    thread_local const LeadBytes* last = nullptr;
    if (last != nullptr && lastCodePage == codePage)
        return *last;

    static std::mutex mutex;
    static std::map<unsigned, std::unique_ptr<LeadBytes>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto& table = tables[codePage];
    if (!table)
        table = std::make_unique<LeadBytes>(codePage);
    lastCodePage = codePage;
    last = table.get();
    return *last;
}

const LeadBytes& LeadBytes::Ansi()
{
    return ForCodePage(Platform::GetAnsiCodePage());
}

} // namespace Tarn
