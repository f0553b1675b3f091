// The process-wide text-input state that the IME dispatchers keep: committed text, composition,
// reading, candidates, keyboard language and IME status, mirrored into an attached text field.
// Its fields are public: they are the record a text field reads.
#pragma once

#include "ime/ImeTables.h"
#include "platform/ime/InputContext.h"

#include <cstdint>
#include <string>
#include <vector>

class ImeState
{
public:
    static ImeState& Instance();

    // ---- text field operations ----
    // A non-null field: the texts start over from its current text (read in the thread's code
    // page) and it receives every later update; null changes nothing.
    void AttachTarget(std::string* text);
    // Clears composition, clause and reading, then updates the target.
    bool Clear();
    // The held candidate list's values, 0 when none is held; a Korean IME selects nothing, so its
    // selection reads as the count.
    uint32_t CandidateCount() const;
    uint32_t CandidateSelection() const;
    uint32_t CandidatePageStart() const;
    uint32_t CandidatePageSize() const;
    // The candidate's text; empty when there is no such candidate.
    std::u16string Candidate(uint32_t index) const;
    // The attached field receives committed followed by composition.
    void UpdateTarget();

    // ---- edits made by the dispatchers ----
    // WM_CHAR: backspace, line ends and printable characters of the keyboard's code page; a lead
    // byte waits for its trail byte.
    void TypeCharacter(unsigned code);
    // WM_IME_COMPOSITION with its change flags, from the parts the input context reports.
    void TakeComposition(uint32_t changes, const Platform::CompositionParts& parts);
    // WM_IME_ENDCOMPOSITION.
    void EndComposition();
    // A new layout's code page: a lead byte of the old one is not kept.
    void ForgetLeadByte() { leadByte_ = 0; }
    // Back to the state as first created; the target is detached (tests).
    void Reset() { *this = ImeState(); }

    // ---- fields ----
    std::u16string committed;
    std::u16string composition;
    std::u16string reading;
    std::string* target = nullptr;
    std::vector<uint8_t> candidates;
    int32_t clauseStart = 0;
    int32_t clauseEnd = 0;
    Platform::KeyboardLayout layout = 0;
    uint16_t language = 0;
    uint32_t codePage = 1252;
    bool unicodeIme = false;
    bool verticalReading = false;
    bool verticalCandidates = false;
    uint32_t imeState = 0; // 0 off or no IME, 1 native input, 2 alphanumeric (Chinese)
    std::u16string indicator = kIndicatorDefault;
    uint32_t imeId = 0;
    uint32_t imeVersionLow = 0;
    Platform::ImeModule imeModule;
    Platform::GetReadingStringFunction getReadingString;
    Platform::ShowReadingWindowFunction showReadingWindow;

private:
    ImeState() = default;

    uint32_t CandidateField(size_t offset) const;
    void AppendCharacter(std::string_view bytes);
    void RemoveLastCharacter();
    void FindTargetClause(const std::vector<uint8_t>& attributes);

    unsigned char leadByte_ = 0;
};
