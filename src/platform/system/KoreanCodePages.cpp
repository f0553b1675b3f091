// ISO-2022-KR and EUC-KR over KS X 1001, as glibc iconv converts them (see KoreanCodePages.h).
#include "platform/system/KoreanCodePages.h"

#include "platform/system/KsX1001.h"
#include "platform/system/UnicodeCodecs.h"

#include <string>
#include <unordered_map>

namespace Platform::Detail
{
namespace
{

constexpr unsigned ISO_2022_KR = 50225;
constexpr unsigned EUC_KR = 51949;

constexpr std::string_view DESIGNATOR = "\x1B$)C";
constexpr char SHIFT_OUT = '\x0E';
constexpr char SHIFT_IN = '\x0F';
constexpr char REPLACEMENT = '?';
// What a conversion between code pages decodes invalid input and a character the target lacks
// to: lone surrogates, which no decoding makes and every encoding writes as the replacement, as
// both hosts' conversions between code pages do. ISO-2022-KR writes its designator after the
// replacements for invalid input at the start of the text, before those for lost characters.
constexpr char16_t INVALID_MARK = u'\xDFFF';
constexpr char16_t LOST_MARK = u'\xDFFE';

// glibc's EUC-KR reads and writes 0x80-0x9F as the C1 controls.
constexpr unsigned LAST_SINGLE_EUC_BYTE = 0x9F;
// glibc's EUC-KR writes the won sign as the full-width one's pair, which reads back as U+FFE6.
constexpr char16_t WON_SIGN = u'\x20A9';
constexpr uint16_t FULL_WIDTH_WON_CODE = 0xA3DC;

// ISO-2022-KR's shifted bytes are EUC-KR's without the high bit.
constexpr unsigned HIGH_BIT = 0x80;

bool IsGraphic(unsigned char byte)
{
    return byte >= 0x21 && byte <= 0x7E;
}

enum class Step
{
    Character,
    Invalid,
    Incomplete, // the end came inside a character or an escape sequence
    End,
};

struct Decoded
{
    Step step;
    char16_t c;
    size_t start; // where the character (or what is invalid) starts, after the shifts before it
    size_t end;   // after a character
};

// Reads a character at a time; ISO-2022-KR's shift state carries from one to the next.
class KoreanDecoder
{
public:
    explicit KoreanDecoder(unsigned codePage) : iso_(codePage == ISO_2022_KR) {}

    // The character at `at`, after the designators and shifts in front of it.
    Decoded Next(std::string_view bytes, size_t at) { return iso_ ? NextIso(bytes, at) : NextEuc(bytes, at); }

private:
    Decoded NextIso(std::string_view bytes, size_t at)
    {
        while (at < bytes.size())
        {
            const std::string_view rest = bytes.substr(at);
            if (rest.starts_with(DESIGNATOR))
            {
                at += DESIGNATOR.size();
            }
            else if (rest.size() < DESIGNATOR.size() && DESIGNATOR.starts_with(rest))
            {
                return {Step::Incomplete, 0, at, bytes.size()};
            }
            else if (rest[0] == SHIFT_OUT || rest[0] == SHIFT_IN)
            {
                shifted_ = rest[0] == SHIFT_OUT;
                ++at;
            }
            else
            {
                return shifted_ ? ShiftedPair(rest, at) : AsciiByte(rest, at);
            }
        }
        return {Step::End, 0, at, at};
    }

    static Decoded AsciiByte(std::string_view rest, size_t at)
    {
        const auto byte = static_cast<unsigned char>(rest[0]);
        return {byte < HIGH_BIT ? Step::Character : Step::Invalid, byte, at, at + 1};
    }

    static Decoded ShiftedPair(std::string_view rest, size_t at)
    {
        if (rest.size() < 2)
        {
            return {Step::Incomplete, 0, at, at + rest.size()};
        }
        const auto lead = static_cast<unsigned char>(rest[0]);
        const auto trail = static_cast<unsigned char>(rest[1]);
        const char16_t c =
            IsGraphic(lead) && IsGraphic(trail) ? KsCharacter(lead | HIGH_BIT, trail | HIGH_BIT) : 0;
        return {c != 0 ? Step::Character : Step::Invalid, c, at, at + 2};
    }

    static Decoded NextEuc(std::string_view bytes, size_t at)
    {
        if (at == bytes.size())
        {
            return {Step::End, 0, at, at};
        }
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead <= LAST_SINGLE_EUC_BYTE)
        {
            return {Step::Character, lead, at, at + 1};
        }
        if (at + 1 == bytes.size())
        {
            return {Step::Incomplete, 0, at, at + 1};
        }
        const char16_t c = KsCharacter(lead, static_cast<unsigned char>(bytes[at + 1]));
        return {c != 0 ? Step::Character : Step::Invalid, c, at, at + 2};
    }

    bool iso_;
    bool shifted_ = false;
};

// Writes a character at a time: ISO-2022-KR's designator once, before the first character read
// from the source (or at the end), a shift before each run of Korean or of ASCII, and the shift
// back at the end.
class KoreanEncoder
{
public:
    KoreanEncoder(unsigned codePage, std::string& out) : iso_(codePage == ISO_2022_KR), out_(out) {}

    // False when the code page has no such character: the replacement is written in its place,
    // in whatever shift state the text is in.
    bool Put(char16_t c)
    {
        Designate();
        if (c < (iso_ ? HIGH_BIT : LAST_SINGLE_EUC_BYTE + 1))
        {
            Shift(false);
            out_ += char(c);
            return true;
        }
        const uint16_t code = !iso_ && c == WON_SIGN ? FULL_WIDTH_WON_CODE : KsCode(c);
        if (code == 0)
        {
            PutReplacement();
            return false;
        }
        Shift(true);
        const unsigned strip = iso_ ? HIGH_BIT : 0;
        out_ += char((code >> 8) & ~strip);
        out_ += char((code & 0xFF) & ~strip);
        return true;
    }

    // For what the source could not read: before the designator while nothing was read.
    void PutReplacement() { out_ += REPLACEMENT; }

    void PutLost()
    {
        Designate();
        PutReplacement();
    }

    void Finish()
    {
        Designate();
        Shift(false);
    }

private:
    void Designate()
    {
        if (iso_ && !designated_)
        {
            out_ += DESIGNATOR;
            designated_ = true;
        }
    }

    void Shift(bool out)
    {
        if (iso_ && shifted_ != out)
        {
            out_ += out ? SHIFT_OUT : SHIFT_IN;
            shifted_ = out;
        }
    }

    bool iso_;
    bool designated_ = false;
    bool shifted_ = false;
    std::string& out_;
};

// Whether a code page holds a character, each character asked of the host once.
class TargetCharacters
{
public:
    explicit TargetCharacters(unsigned codePage) : codePage_(codePage) {}

    bool Holds(char16_t c)
    {
        const auto [known, added] = holds_.try_emplace(c, false);
        if (added)
        {
            known->second = !WideToMultiByte(codePage_, std::u16string_view(&c, 1)).lossy;
        }
        return known->second;
    }

private:
    unsigned codePage_;
    std::unordered_map<char16_t, bool> holds_;
};

// The bytes skipped at `rest`, where the input is invalid or holds a character the target lacks,
// as the conversions through iconv skip them: one character read from the initial shift state,
// past which glibc reads on to the next character or to what stops it, shifts and all, giving
// back what follows the first only when it read a next one; one byte when `rest` starts none.
size_t SkippedLength(unsigned codePage, std::string_view rest)
{
    KoreanDecoder probe(codePage);
    const Decoded first = probe.Next(rest, 0);
    if (first.step != Step::Character)
    {
        return 1;
    }
    const Decoded next = probe.Next(rest, first.end);
    return next.step == Step::Character ? first.end : next.start;
}

// The text to encode into the target, each invalid or lost character marked. For a lost
// character glibc backs up to the end of the last one kept, before the shifts since, and takes
// the shift state there.
std::u16string DecodeForTarget(unsigned fromCodePage, unsigned toCodePage, std::string_view bytes,
                               bool& lossy)
{
    TargetCharacters target(toCodePage);
    KoreanDecoder decoder(fromCodePage);
    std::u16string text;
    for (size_t at = 0;;)
    {
        const KoreanDecoder before = decoder;
        const Decoded decoded = decoder.Next(bytes, at);
        if (decoded.step == Step::End)
        {
            break;
        }
        if (decoded.step == Step::Character && target.Holds(decoded.c))
        {
            text += decoded.c;
            at = decoded.end;
            continue;
        }
        lossy = true;
        const bool lost = decoded.step == Step::Character;
        text += lost ? LOST_MARK : INVALID_MARK;
        if (decoded.step == Step::Incomplete)
        {
            break;
        }
        if (lost)
        {
            decoder = before;
        }
        const size_t from = lost ? at : decoded.start;
        at = from + SkippedLength(fromCodePage, bytes.substr(from));
    }
    return text;
}

// A lone surrogate is what the source could not read, except `lost`, a character it read and the
// code page lacks.
Converted Encode(unsigned codePage, std::u16string_view text, char16_t lost)
{
    Converted result;
    KoreanEncoder encoder(codePage, result.text);
    while (!text.empty())
    {
        const size_t length = Utf16CharacterLength(text);
        if (length == 1)
        {
            result.lossy = !encoder.Put(text[0]) || result.lossy;
        }
        else
        {
            // Nothing past U+FFFF is in the set.
            const bool read = length == 2 || text[0] == lost;
            read ? encoder.PutLost() : encoder.PutReplacement();
            result.lossy = true;
        }
        text.remove_prefix(length == 0 ? 1 : length);
    }
    encoder.Finish();
    return result;
}

// The source's characters with its invalid input marked. The host reads invalid input as U+FFFD,
// which only the Unicode code pages (read here) and GB18030 hold: for the others a U+FFFD at the
// start of a lossy text is taken for invalid input, which is all that tells them apart.
ConvertedWide DecodeSource(unsigned codePage, std::string_view bytes)
{
    ConvertedWide wide;
    if (IsUnicodeCodePage(codePage))
    {
        wide.lossy = DecodeUnicode(codePage, bytes, INVALID_MARK, wide.text);
        return wide;
    }
    wide = MultiByteToWide(codePage, bytes);
    for (size_t i = 0; wide.lossy && i < wide.text.size() && wide.text[i] == u'\xFFFD'; ++i)
    {
        wide.text[i] = INVALID_MARK;
    }
    return wide;
}

Converted ConvertFromHost(unsigned fromCodePage, unsigned toCodePage, std::string_view bytes)
{
    const ConvertedWide wide = DecodeSource(fromCodePage, bytes);
    if (!wide.ok)
    {
        return {{}, false, false};
    }
    Converted result = Encode(toCodePage, wide.text, LOST_MARK);
    result.lossy = result.lossy || wide.lossy;
    return result;
}

} // namespace

bool IsKoreanCodePage(unsigned codePage)
{
    return codePage == ISO_2022_KR || codePage == EUC_KR;
}

ConvertedWide DecodeKorean(unsigned codePage, std::string_view bytes)
{
    ConvertedWide result;
    KoreanDecoder decoder(codePage);
    for (size_t at = 0;;)
    {
        const Decoded decoded = decoder.Next(bytes, at);
        if (decoded.step == Step::End)
        {
            break;
        }
        if (decoded.step == Step::Character)
        {
            result.text += decoded.c;
            at = decoded.end;
            continue;
        }
        result.text += u'\xFFFD';
        result.lossy = true;
        if (decoded.step == Step::Incomplete)
        {
            break;
        }
        at = decoded.start + SkippedLength(codePage, bytes.substr(decoded.start));
    }
    return result;
}

Converted EncodeKorean(unsigned codePage, std::u16string_view text)
{
    return Encode(codePage, text, 0);
}

Converted ConvertKorean(unsigned fromCodePage, unsigned toCodePage, std::string_view bytes)
{
    if (!IsKoreanCodePage(fromCodePage))
    {
        return ConvertFromHost(fromCodePage, toCodePage, bytes);
    }
    bool lossy = false;
    const std::u16string text = DecodeForTarget(fromCodePage, toCodePage, bytes, lossy);
    Converted result = IsKoreanCodePage(toCodePage) ? Encode(toCodePage, text, LOST_MARK)
                                                    : WideToMultiByte(toCodePage, text);
    result.lossy = result.ok && (result.lossy || lossy);
    return result;
}

} // namespace Platform::Detail
