// Code pages: conversions between code pages through iconv; the Korean 50225 and 51949 are the
// layer's own on every host (KoreanCodePages.h).
#include "platform/system/CodePageTables.h"
#include "platform/system/KoreanCodePages.h"
#include "platform/system/System.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{

thread_local size_t t_descriptorsOpened = 0;
const iconv_t NO_DESCRIPTOR = reinterpret_cast<iconv_t>(-1);
// Set once the thread's cache is destroyed: a conversion from a later destructor opens its own.
thread_local bool t_cacheGone = false;

// The thread's iconv descriptors, kept between conversions: opening one loads the gconv module
// and glibc unloads it when the last descriptor closes, so a descriptor per conversion paid for
// both each time. A descriptor is taken out while in use, so that a conversion and its character
// probe over the same pair of encodings never share one.
class DescriptorCache
{
public:
    DescriptorCache() = default;
    DescriptorCache(const DescriptorCache&) = delete;
    DescriptorCache& operator=(const DescriptorCache&) = delete;
    ~DescriptorCache()
    {
        t_cacheGone = true;
        for (const Entry& entry : entries_)
        {
            iconv_close(entry.cd);
        }
    }

    // A descriptor in its initial state; NO_DESCRIPTOR when iconv knows no such conversion.
    static iconv_t Take(const std::string& to, const std::string& from);
    static void Give(const std::string& to, const std::string& from, iconv_t cd);

private:
    iconv_t TakeKept(const std::string& to, const std::string& from)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
        {
            if (it->to == to && it->from == from)
            {
                const iconv_t cd = it->cd;
                entries_.erase(it);
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                return cd;
            }
        }
        return NO_DESCRIPTOR;
    }

    void Keep(const std::string& to, const std::string& from, iconv_t cd)
    {
        if (entries_.size() == MAX_KEPT)
        {
            iconv_close(entries_.front().cd);
            entries_.erase(entries_.begin());
        }
        entries_.push_back({to, from, cd});
    }

    // The game converts between a handful of pairs; a program that uses many keeps the latest.
    static constexpr size_t MAX_KEPT = 8;
    struct Entry
    {
        std::string to;
        std::string from;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

thread_local DescriptorCache t_descriptors;

iconv_t DescriptorCache::Take(const std::string& to, const std::string& from)
{
    if (!t_cacheGone)
    {
        const iconv_t kept = t_descriptors.TakeKept(to, from);
        if (kept != NO_DESCRIPTOR)
        {
            return kept;
        }
    }
    ++t_descriptorsOpened;
    return iconv_open(to.c_str(), from.c_str());
}

void DescriptorCache::Give(const std::string& to, const std::string& from, iconv_t cd)
{
    if (cd == NO_DESCRIPTOR)
    {
        return;
    }
    if (t_cacheGone)
    {
        iconv_close(cd);
    }
    else
    {
        t_descriptors.Keep(to, from, cd);
    }
}

// A descriptor taken from the thread's cache for one scope.
class Descriptor
{
public:
    Descriptor(std::string to, std::string from)
        : to_(std::move(to)), from_(std::move(from)), cd_(DescriptorCache::Take(to_, from_))
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { DescriptorCache::Give(to_, from_, cd_); }

    bool Valid() const { return cd_ != NO_DESCRIPTOR; }
    iconv_t Get() const { return cd_; }

private:
    std::string to_;
    std::string from_;
    iconv_t cd_;
};

bool IconvKnows(const std::string& name)
{
    return Descriptor("UTF-8", name).Valid();
}

// Measures the character at the start of some input by decoding it alone into UTF-32.
class CharacterProbe
{
public:
    explicit CharacterProbe(const std::string& from) : from_(from) {}
    CharacterProbe(const CharacterProbe&) = delete;
    CharacterProbe& operator=(const CharacterProbe&) = delete;

    // The bytes of the valid character at input, or 0 when it is not a valid character.
    size_t Length(const char* input, size_t size)
    {
        if (!descriptor_)
        {
            descriptor_.emplace("UTF-32LE", from_);
        }
        if (!descriptor_->Valid())
        {
            return 0;
        }
        const iconv_t cd = descriptor_->Get();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char32_t point = 0;
        char* in = const_cast<char*>(input);
        size_t inLeft = size;
        char* out = reinterpret_cast<char*>(&point);
        size_t outLeft = sizeof point;
        iconv(cd, &in, &inLeft, &out, &outLeft); // stops after one character: no room for more
        return outLeft == 0 ? size - inLeft : 0;
    }

private:
    std::string from_;
    std::optional<Descriptor> descriptor_;
};

// Bytes that converting bytes of input into the target likely takes, rarely more: a unit of
// UTF-16 or UTF-32 for each input byte, else three bytes (the most that UTF-8 gives a
// double-byte character) for each two.
size_t EstimatedOutput(const std::string& to, size_t bytes)
{
    if (to.starts_with("UTF-32"))
    {
        return bytes * 4;
    }
    if (to.starts_with("UTF-16"))
    {
        return bytes * 2;
    }
    return bytes + bytes / 2;
}

// Runs iconv over the whole input. A character the target cannot hold is replaced by one
// `replacement` (in the target encoding), whatever its length in the source; input that is not a
// character at all is replaced unit by unit. Either marks the result lossy.
bool RunIconv(const std::string& from, const std::string& to, std::string_view input, size_t unit,
              std::string_view replacement, std::string& output, bool& lossy)
{
    const Descriptor descriptor(to, from);
    if (!descriptor.Valid())
    {
        return false;
    }
    const iconv_t cd = descriptor.Get();
    CharacterProbe probe(from);
    // The output is reserved once from the input's length, so that a large text is converted
    // into place in one pass and not copied again each time the output outgrows its room.
    output.clear();
    output.reserve(EstimatedOutput(to, input.size()));
    PrepareForWriting(output.data(), input.size());
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    std::string chunk(4096, '\0');
    while (inLeft > 0)
    {
        char* out = chunk.data();
        size_t outLeft = chunk.size();
        size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(chunk.data(), chunk.size() - outLeft);
        if (result != size_t(-1))
        {
            continue;
        }
        if (errno == E2BIG)
        {
            continue;
        }
        lossy = true;
        output.append(replacement);
        if (errno == EINVAL) // incomplete sequence at the end
        {
            break;
        }
        const size_t character = probe.Length(in, inLeft);
        const size_t skip = character != 0 ? character : std::min(unit, inLeft);
        in += skip;
        inLeft -= skip;
    }
    char* out = chunk.data();
    size_t outLeft = chunk.size();
    iconv(cd, nullptr, nullptr, &out, &outLeft); // flush shift states
    output.append(chunk.data(), chunk.size() - outLeft);
    return true;
}

size_t InputUnit(unsigned codePage)
{
    switch (codePage)
    {
    case 1200:
    case 1201:
        return 2;
    case 12000:
    case 12001:
        return 4;
    default:
        return 1;
    }
}

} // namespace

std::string CodePageName(unsigned codePage)
{
    if (const char* named = Detail::NamedCodePage(codePage))
    {
        return named;
    }
    std::string name = "CP" + std::to_string(codePage);
    return IconvKnows(name) ? name : std::string();
}

ConvertedWide MultiByteToWide(unsigned codePage, std::string_view text)
{
    if (Detail::IsKoreanCodePage(codePage))
    {
        return Detail::DecodeKorean(codePage, text);
    }
    ConvertedWide result;
    std::string name = CodePageName(codePage);
    std::string bytes;
    static const char16_t kReplacement = u'\xFFFD';
    if (name.empty() ||
        !RunIconv(name, "UTF-16LE", text, InputUnit(codePage),
                  std::string_view(reinterpret_cast<const char*>(&kReplacement), 2), bytes, result.lossy))
    {
        result.ok = false;
        return result;
    }
    result.text.resize(bytes.size() / 2);
    std::memcpy(result.text.data(), bytes.data(), result.text.size() * 2);
    return result;
}

Converted WideToMultiByte(unsigned codePage, std::u16string_view text)
{
    if (Detail::IsKoreanCodePage(codePage))
    {
        return Detail::EncodeKorean(codePage, text);
    }
    Converted result;
    std::string name = CodePageName(codePage);
    std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (name.empty() || !RunIconv("UTF-16LE", name, bytes, 2, "?", result.text, result.lossy))
    {
        result.ok = false;
    }
    return result;
}

Converted ConvertCodePage(unsigned fromCodePage, unsigned toCodePage, std::string_view text)
{
    Converted result;
    if (fromCodePage == toCodePage)
    {
        result.text.assign(text);
        return result;
    }
    if (Detail::IsKoreanCodePage(fromCodePage) || Detail::IsKoreanCodePage(toCodePage))
    {
        return Detail::ConvertKorean(fromCodePage, toCodePage, text);
    }
    std::string from = CodePageName(fromCodePage);
    std::string to = CodePageName(toCodePage);
    if (from.empty() || to.empty() ||
        !RunIconv(from, to, text, InputUnit(fromCodePage), "?", result.text, result.lossy))
    {
        result.ok = false;
    }
    return result;
}

size_t CodePageDescriptorsOpened()
{
    return t_descriptorsOpened;
}

} // namespace Platform
