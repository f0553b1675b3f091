// The text-input state: target, candidates and the edits of the character and composition
// messages.
#include "ime/ImeState.h"

#include "platform/ime/KeyboardLanguage.h"
#include "platform/system/System.h"

#include <algorithm>

namespace
{

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The lowest byte that can follow a lead byte in the double-byte code pages.
constexpr unsigned kLowestTrailByte = 0x40;

} // namespace

ImeState& ImeState::Instance()
{
    static ImeState state;
    return state;
}

// ---------------------------------------------------------------------------------------------
// Text field operations
// ---------------------------------------------------------------------------------------------

void ImeState::AttachTarget(std::string* text)
{
    if (!text)
    {
        return;
    }
    composition.clear();
    reading.clear();
    committed = Platform::MultiByteToWide(Platform::GetAnsiCodePage(), *text).text;
    target = text;
}

bool ImeState::Clear()
{
    composition.clear();
    clauseStart = 0;
    clauseEnd = 0;
    reading.clear();
    UpdateTarget();
    return true;
}

// The field is written in the code page it was read in when attached, so that text typed with a
// keyboard of another language does not turn what it already held into question marks.
void ImeState::UpdateTarget()
{
    if (target)
    {
        *target = Platform::WideToMultiByte(Platform::GetAnsiCodePage(), committed + composition).text;
    }
}

uint32_t ImeState::CandidateField(size_t offset) const
{
    if (candidates.size() < offset + 4)
    {
        return 0;
    }
    return uint32_t{candidates[offset]} | uint32_t{candidates[offset + 1]} << 8 |
           uint32_t{candidates[offset + 2]} << 16 | uint32_t{candidates[offset + 3]} << 24;
}

uint32_t ImeState::CandidateCount() const
{
    return CandidateField(8);
}

uint32_t ImeState::CandidateSelection() const
{
    return Platform::PrimaryLanguage(language) == LANG_KOREAN ? CandidateCount() : CandidateField(12);
}

uint32_t ImeState::CandidatePageStart() const
{
    return CandidateField(16);
}

uint32_t ImeState::CandidatePageSize() const
{
    return CandidateField(20);
}

std::u16string ImeState::Candidate(uint32_t index) const
{
    const size_t offsetAt = 24 + 4 * size_t{index};
    if (index >= CandidateCount() || candidates.size() < offsetAt + 4)
    {
        return {};
    }
    std::u16string text;
    for (size_t at = CandidateField(offsetAt); at + 1 < candidates.size(); at += 2)
    {
        const char16_t unit = static_cast<char16_t>(candidates[at] | candidates[at + 1] << 8);
        if (unit == 0)
        {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------------------------

void ImeState::AppendCharacter(std::string_view bytes)
{
    committed += Platform::MultiByteToWide(codePage, bytes).text;
}

void ImeState::RemoveLastCharacter()
{
    if (committed.empty())
    {
        return;
    }
    const size_t size = committed.size();
    const bool pair =
        size >= 2 && IsLowSurrogate(committed[size - 1]) && IsHighSurrogate(committed[size - 2]);
    committed.resize(size - (pair ? 2 : 1));
}

void ImeState::TypeCharacter(unsigned code)
{
    if (leadByte_)
    {
        const char pair[2] = {static_cast<char>(leadByte_), static_cast<char>(code)};
        leadByte_ = 0;
        if (code >= kLowestTrailByte && code <= 0xFF)
        {
            AppendCharacter(std::string_view(pair, 2));
            UpdateTarget();
            return;
        }
        // A lead byte without its trail byte is no character: dropped, the code counts on its own.
    }
    switch (code)
    {
    case 8:
        RemoveLastCharacter();
        break;
    case 10:
    case 13:
        committed.clear();
        break;
    default:
        if (code < 32)
        {
            break;
        }
        if (code > 0xFF) // a double-byte character in one message: lead byte high, trail byte low
        {
            const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
            AppendCharacter(std::string_view(pair, 2));
        }
        else if (Platform::IsLeadByte(static_cast<unsigned char>(code), codePage))
        {
            leadByte_ = static_cast<unsigned char>(code);
        }
        else
        {
            const char byte = static_cast<char>(code);
            AppendCharacter(std::string_view(&byte, 1));
        }
        break;
    }
    UpdateTarget();
}

// The target clause is the first run of target attributes (converted or not).
void ImeState::FindTargetClause(const std::vector<uint8_t>& attributes)
{
    const auto isTarget = [](uint8_t attribute) {
        return attribute == Platform::ATTR_TARGET_CONVERTED ||
               attribute == Platform::ATTR_TARGET_NOTCONVERTED;
    };
    const auto start = std::find_if(attributes.begin(), attributes.end(), isTarget);
    if (start == attributes.end())
    {
        clauseStart = clauseEnd = static_cast<int32_t>(composition.size());
        return;
    }
    const auto end = std::find_if(start, attributes.end(), [start](uint8_t a) { return a != *start; });
    clauseStart = static_cast<int32_t>(start - attributes.begin());
    clauseEnd = static_cast<int32_t>(end - attributes.begin());
}

void ImeState::TakeComposition(uint32_t changes, const Platform::CompositionParts& parts)
{
    if (changes & Platform::GCS_COMPSTR)
    {
        composition = parts.composition;
    }
    if (changes & Platform::GCS_RESULTSTR)
    {
        committed += parts.result;
    }
    if (changes & Platform::GCS_COMPATTR)
    {
        FindTargetClause(parts.attributes);
    }
    UpdateTarget();
}

void ImeState::EndComposition()
{
    composition.clear();
    clauseStart = 0;
    clauseEnd = 0;
    reading.clear();
    UpdateTarget();
}
