// Entity decoding and escaping over ANSI text, stepping over double-byte characters whole.
#include "xml/Entities.h"

#include "platform/system/System.h"
#include "xml/DocumentFlags.h"
#include "xml/LeadBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace Tarn
{

namespace
{

// Decodes character references into ANSI text, escapes text for markup and wraps text in CDATA
// sections. The decoding entry points end in DecodeEntitiesInto, which first asks whether there is
// anything to do, then walks the text and tries each ampersand as a reference. A reference is
// resolved to a code point, by number or through the entity index, and then converted to the ANSI
// code page. If a step fails, the ampersand is copied as ordinary text, so unknown references
// survive unchanged. The entity index is shared and built once, while the conversion cache belongs
// to each thread.
struct EntityEntry
{
    const char* name;
    uint32_t codePoint;
};

// The character entities of HTML 4.01 (Latin-1, symbols and Greek, special characters) and apos.
constexpr EntityEntry ENTITY_TABLE[] = {
    {"Aacute", 193},   {"aacute", 225},  {"Acirc", 194},   {"acirc", 226},   {"acute", 180},
    {"AElig", 198},    {"aelig", 230},   {"Agrave", 192},  {"agrave", 224},  {"alefsym", 8501},
    {"Alpha", 913},    {"alpha", 945},   {"amp", 38},      {"and", 8743},    {"ang", 8736},
    {"apos", 39},      {"Aring", 197},   {"aring", 229},   {"asymp", 8776},  {"Atilde", 195},
    {"atilde", 227},   {"Auml", 196},    {"auml", 228},    {"bdquo", 8222},  {"Beta", 914},
    {"beta", 946},     {"brvbar", 166},  {"bull", 8226},   {"cap", 8745},    {"Ccedil", 199},
    {"ccedil", 231},   {"cedil", 184},   {"cent", 162},    {"Chi", 935},     {"chi", 967},
    {"circ", 710},     {"clubs", 9827},  {"cong", 8773},   {"copy", 169},    {"crarr", 8629},
    {"cup", 8746},     {"curren", 164},  {"Dagger", 8225}, {"dagger", 8224}, {"dArr", 8659},
    {"darr", 8595},    {"deg", 176},     {"Delta", 916},   {"delta", 948},   {"diams", 9830},
    {"divide", 247},   {"Eacute", 201},  {"eacute", 233},  {"Ecirc", 202},   {"ecirc", 234},
    {"Egrave", 200},   {"egrave", 232},  {"empty", 8709},  {"emsp", 8195},   {"ensp", 8194},
    {"Epsilon", 917},  {"epsilon", 949}, {"equiv", 8801},  {"Eta", 919},     {"eta", 951},
    {"ETH", 208},      {"eth", 240},     {"Euml", 203},    {"euml", 235},    {"euro", 8364},
    {"exist", 8707},   {"fnof", 402},    {"forall", 8704}, {"frac12", 189},  {"frac14", 188},
    {"frac34", 190},   {"frasl", 8260},  {"Gamma", 915},   {"gamma", 947},   {"ge", 8805},
    {"gt", 62},        {"hArr", 8660},   {"harr", 8596},   {"hearts", 9829}, {"hellip", 8230},
    {"Iacute", 205},   {"iacute", 237},  {"Icirc", 206},   {"icirc", 238},   {"iexcl", 161},
    {"Igrave", 204},   {"igrave", 236},  {"image", 8465},  {"infin", 8734},  {"int", 8747},
    {"Iota", 921},     {"iota", 953},    {"iquest", 191},  {"isin", 8712},   {"Iuml", 207},
    {"iuml", 239},     {"Kappa", 922},   {"kappa", 954},   {"Lambda", 923},  {"lambda", 955},
    {"lang", 9001},    {"laquo", 171},   {"lArr", 8656},   {"larr", 8592},   {"lceil", 8968},
    {"ldquo", 8220},   {"le", 8804},     {"lfloor", 8970}, {"lowast", 8727}, {"loz", 9674},
    {"lrm", 8206},     {"lsaquo", 8249}, {"lsquo", 8216},  {"lt", 60},       {"macr", 175},
    {"mdash", 8212},   {"micro", 181},   {"middot", 183},  {"minus", 8722},  {"Mu", 924},
    {"mu", 956},       {"nabla", 8711},  {"nbsp", 160},    {"ndash", 8211},  {"ne", 8800},
    {"ni", 8715},      {"not", 172},     {"notin", 8713},  {"nsub", 8836},   {"Ntilde", 209},
    {"ntilde", 241},   {"Nu", 925},      {"nu", 957},      {"Oacute", 211},  {"oacute", 243},
    {"Ocirc", 212},    {"ocirc", 244},   {"OElig", 338},   {"oelig", 339},   {"Ograve", 210},
    {"ograve", 242},   {"oline", 8254},  {"Omega", 937},   {"omega", 969},   {"Omicron", 927},
    {"omicron", 959},  {"oplus", 8853},  {"or", 8744},     {"ordf", 170},    {"ordm", 186},
    {"Oslash", 216},   {"oslash", 248},  {"Otilde", 213},  {"otilde", 245},  {"otimes", 8855},
    {"Ouml", 214},     {"ouml", 246},    {"para", 182},    {"part", 8706},   {"permil", 8240},
    {"perp", 8869},    {"Phi", 934},     {"phi", 966},     {"Pi", 928},      {"pi", 960},
    {"piv", 982},      {"plusmn", 177},  {"pound", 163},   {"Prime", 8243},  {"prime", 8242},
    {"prod", 8719},    {"prop", 8733},   {"Psi", 936},     {"psi", 968},     {"quot", 34},
    {"radic", 8730},   {"rang", 9002},   {"raquo", 187},   {"rArr", 8658},   {"rarr", 8594},
    {"rceil", 8969},   {"rdquo", 8221},  {"real", 8476},   {"reg", 174},     {"rfloor", 8971},
    {"Rho", 929},      {"rho", 961},     {"rlm", 8207},    {"rsaquo", 8250}, {"rsquo", 8217},
    {"sbquo", 8218},   {"Scaron", 352},  {"scaron", 353},  {"sdot", 8901},   {"sect", 167},
    {"shy", 173},      {"Sigma", 931},   {"sigma", 963},   {"sigmaf", 962},  {"sim", 8764},
    {"spades", 9824},  {"sub", 8834},    {"sube", 8838},   {"sum", 8721},    {"sup", 8835},
    {"sup1", 185},     {"sup2", 178},    {"sup3", 179},    {"supe", 8839},   {"szlig", 223},
    {"Tau", 932},      {"tau", 964},     {"there4", 8756}, {"Theta", 920},   {"theta", 952},
    {"thetasym", 977}, {"thinsp", 8201}, {"THORN", 222},   {"thorn", 254},   {"tilde", 732},
    {"times", 215},    {"trade", 8482},  {"Uacute", 218},  {"uacute", 250},  {"uArr", 8657},
    {"uarr", 8593},    {"Ucirc", 219},   {"ucirc", 251},   {"Ugrave", 217},  {"ugrave", 249},
    {"uml", 168},      {"upsih", 978},   {"Upsilon", 933}, {"upsilon", 965}, {"Uuml", 220},
    {"uuml", 252},     {"weierp", 8472}, {"Xi", 926},      {"xi", 958},      {"Yacute", 221},
    {"yacute", 253},   {"yen", 165},     {"Yuml", 376},    {"yuml", 255},    {"Zeta", 918},
    {"zeta", 950},     {"zwj", 8205},    {"zwnj", 8204},
};
// 252 entities of HTML 4.01 plus apos. The check catches a row lost or doubled by accident while
// editing.
static_assert(std::size(ENTITY_TABLE) == 253);

// The longest name part a reference may have between "&" and ";".
constexpr size_t MAX_REFERENCE_NAME = 9;

// Touches A to Z only, independent of the locale. EntityIndex and LookupEntity must both fold
// names this way, or stored keys and searched keys would not meet.
std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Lower-cased name -> the one or two table entries spelled that way.
using EntityCandidates = std::array<const EntityEntry*, 2>;

const std::unordered_map<std::string, EntityCandidates>& EntityIndex()
{
    // Built on the first call; C++ makes that initialization safe between threads, and the map is
    // only read afterwards. The stored pointers stay valid because the table has static storage.
    static const auto index = []
    {
        std::unordered_map<std::string, EntityCandidates> built;
        for (const EntityEntry& entry : ENTITY_TABLE)
        {
            EntityCandidates& slot = built[LowerAscii(entry.name)];
            // A new slot starts with two null pointers, so the first spelling goes to 0 and the
            // second to 1. "Dagger" and "dagger" share one slot this way. A third spelling of the
            // same name would overwrite the second, so the table must not contain one.
            slot[slot[0] == nullptr ? 0 : 1] = &entry;
        }
        return built;
    }();
    return index;
}

bool IsWhitespace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A character reference "#65" or "#x41" (digits read as far as they go); 0 when out of range.
uint32_t ParseCharacterNumber(std::string_view name)
{
    // Testing for a small x is enough because DecodeReference passes the name already lower-cased;
    // "&#X41;" arrives here as "#x41".
    const bool hex = name.size() > 1 && name[1] == 'x';
    uint64_t value = 0;
    for (size_t i = hex ? 2 : 1; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        uint32_t digit;
        if (IsDigit(c))
        {
            digit = c - '0';
        }
        else if (hex && c >= 'a' && c <= 'f')
        {
            digit = c - 'a' + 10;
        }
        else
        {
            // The first byte that is no digit ends the number without making it an error: "#12ab"
            // gives 12. A lone "#" leaves 0, which the caller takes as no reference.
            break;
        }
        value = value * (hex ? 16 : 10) + digit;
        // Checked after each digit, so the value is at most 0x10FFFF before the next
        // multiplication and cannot overflow, however many digits follow.
        if (value > 0x10FFFF)
        {
            return 0;
        }
    }
    return static_cast<uint32_t>(value);
}

// The code point in the ANSI code page; empty when it has no character for it.
std::string CodePointToAnsi(uint32_t codePoint)
{
    // ASCII is passed through as one byte and never reaches the cache or the conversion.
    if (codePoint < 0x80)
    {
        return std::string(1, static_cast<char>(codePoint));
    }
    // Surrogates are halves of UTF-16 pairs and not characters, so a reference such as "&#xD800;"
    // is refused before it could form broken UTF-16.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
    {
        return {};
    }

    // Conversions go through iconv; the same few references recur in a document.
    thread_local std::unordered_map<uint64_t, std::string> cache;
    // The code page fills the upper 32 bits, so an entry made under one ANSI code page is not
    // returned under another.
    const uint64_t key = (uint64_t{Platform::GetAnsiCodePage()} << 32) | codePoint;
    if (auto found = cache.find(key); found != cache.end())
    {
        return found->second;
    }

    std::u16string wide;
    if (codePoint >= 0x10000)
    {
        // Splits a code point above 0xFFFF into a surrogate pair. For 0x1F600, v is 0xF600; its
        // upper bits give 0xD83D and its lower ten bits 0xDE00.
        const uint32_t v = codePoint - 0x10000;
        wide.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        wide.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
    else
    {
        wide.push_back(static_cast<char16_t>(codePoint));
    }
    Platform::Converted converted = Platform::WideToMultiByte(Platform::GetAnsiCodePage(), wide);
    // A lossy conversion counts as a failure. Otherwise a substitute character would replace a
    // reference that can still be kept as text.
    std::string result = converted.ok && !converted.lossy ? std::move(converted.text) : std::string();
    // Keeps a document with very many different references from growing the cache without end.
    // Dropping everything is harmless, as entries are simply converted again.
    if (cache.size() > 4096)
    {
        cache.clear();
    }
    // Empty results are stored too, so a character the code page lacks is not converted anew at
    // each occurrence.
    cache.emplace(key, result);
    return result;
}

// Decodes the reference at text[0] == '&'; returns the bytes consumed (0 when it is no reference).
size_t DecodeReference(const char* text, size_t available, std::string& out)
{
    char name[MAX_REFERENCE_NAME];
    size_t length = 0;
    size_t i = 1;
    for (;; ++i)
    {
        // The text ended before a semicolon. This test precedes the read because the text need not
        // end in a zero byte.
        if (i >= available)
        {
            return 0;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ';')
        {
            break;
        }
        // Gives up at the tenth name byte, which protects the name buffer and keeps a stray
        // ampersand from scanning far ahead. "&#0000000065;" is too long for this and stays as
        // text.
        if (c >= 0x80 || length == MAX_REFERENCE_NAME)
        {
            return 0;
        }
        name[length++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }

    const std::string_view lowered(name, length);
    uint32_t codePoint = 0;
    if (!lowered.empty() && lowered[0] == '#')
    {
        codePoint = ParseCharacterNumber(lowered);
    }
    else
    {
        // Uses the original bytes, not the lowered copy, because capitals tell some entities
        // apart: "Alpha" is 913 and "alpha" is 945.
        codePoint = LookupEntity(std::string_view(text + 1, length));
    }
    // Zero stands for an unknown name, an empty one as in "&;", a number out of range and "&#0;"
    // alike. The output has not been touched yet, so the caller can copy the ampersand itself.
    if (codePoint == 0)
    {
        return 0;
    }
    const std::string converted = CodePointToAnsi(codePoint);
    if (converted.empty())
    {
        return 0;
    }
    out += converted;
    // The index is at the semicolon, so one more covers the whole reference: for "&lt;" it is 3
    // and 4 bytes are consumed.
    return i + 1;
}

// Trims and collapses whitespace while the decoded text is being built.
class WhitespaceFolder
{
public:
    // Collapsing implies trimming: either flag makes the folder active, and Finish then cuts
    // trailing whitespace in both modes.
    WhitespaceFolder(std::string& out, uint32_t flags)
        : out_(out), active_((flags & (DOC_TRIM_WHITESPACE | DOC_COLLAPSE_WHITESPACE)) != 0),
          collapse_((flags & DOC_COLLAPSE_WHITESPACE) != 0)
    {
    }

    bool Active() const { return active_; }

    void Whitespace(char c)
    {
        // Nothing but whitespace has been seen so far, so this is leading whitespace and is
        // dropped. Text made only of whitespace ends up empty.
        if (!seenOther_)
        {
            return;
        }
        // The start of a run is remembered because only later text shows whether the run is inside
        // the value or at its end. When collapsing, the first byte becomes a space, even for a tab
        // or newline, and the rest of the run is skipped.
        if (!inRun_)
        {
            runStart_ = out_.size();
            inRun_ = true;
            out_.push_back(collapse_ ? ' ' : c);
        }
        else if (!collapse_)
        {
            out_.push_back(c);
        }
    }

    // Has to be called for each piece of output that is not folded whitespace. Without it Finish
    // would cut that piece off together with the run before it.
    void Other()
    {
        seenOther_ = true;
        inRun_ = false;
    }

    // A run still open at the end is trailing whitespace. With trimming alone, "a  b  " becomes "a
    // b": the inner run was closed by the b, the last one is cut.
    void Finish()
    {
        if (active_ && inRun_)
        {
            out_.resize(runStart_);
        }
    }

private:
    // The same string the decoder appends to directly. The folder adds whitespace and cuts the
    // tail but does not own it.
    std::string& out_;
    bool active_;
    bool collapse_;
    bool seenOther_ = false;
    bool inRun_ = false;
    // An offset and not a pointer, so it survives reallocation of the string. It has a meaning
    // only while inRun_ is set.
    size_t runStart_ = 0;
};

// Judges the form alone and does not look the name up, so "&foo;" counts as a reference although
// no such entity is known. "&a b;" does not, because the space ends the name before a semicolon is
// found.
bool StartsReference(std::string_view text, size_t at)
{
    auto nameStart = [](unsigned char c)
    { return c == '#' || c == ':' || c == '_' || IsAsciiLetter(c) || c >= 0x80; };
    auto nameChar = [](unsigned char c)
    { return IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == ':' || c == '_' || c >= 0x80; };
    size_t i = at + 1;
    if (i >= text.size() || !nameStart(static_cast<unsigned char>(text[i])))
    {
        return false;
    }
    for (++i; i < text.size() && nameChar(static_cast<unsigned char>(text[i])); ++i)
    {
    }
    return i < text.size() && text[i] == ';';
}

bool HoldsAmpersand(std::string_view text)
{
    // Attribute values are mostly a few bytes long: a plain loop is quicker for them than memchr.
    constexpr size_t SHORT_TEXT = 16;
    if (text.size() >= SHORT_TEXT)
    {
        return text.find('&') != std::string_view::npos;
    }
    return std::find(text.begin(), text.end(), '&') != text.end();
}

bool NeedsDecoding(uint32_t flags, std::string_view text)
{
    // Most values hold no reference: nothing to decode unless whitespace is to be folded.
    return (flags & (DOC_TRIM_WHITESPACE | DOC_COLLAPSE_WHITESPACE)) != 0 || HoldsAmpersand(text);
}

} // namespace

// Returns 0 for an unknown name, which is unambiguous because no table entry has that code point.
uint32_t LookupEntity(std::string_view name)
{
    const auto& index = EntityIndex();
    const auto found = index.find(LowerAscii(name));
    if (found == index.end())
    {
        return 0;
    }
    const EntityCandidates& candidates = found->second;
    // A name with a single spelling matches in whatever case it is written: "NBSP" gives 160 like
    // "nbsp".
    if (candidates[1] == nullptr)
    {
        return candidates[0]->codePoint;
    }
    for (const EntityEntry* entry : candidates)
    {
        // With two spellings an exact match decides: "dagger" gives 8224 and "Dagger" 8225.
        // "DAGGER" matches neither and falls to the rule below, which gives 8225.
        if (name == entry->name)
        {
            return entry->codePoint;
        }
    }
    // Neither spelling matches exactly: the one written with capitals (capitals sort first).
    return std::strcmp(candidates[0]->name, candidates[1]->name) < 0 ? candidates[0]->codePoint
                                                                     : candidates[1]->codePoint;
}

// A null text gives an empty string. A negative length means the text ends at its zero byte, so
// only then must it have one.
std::string DecodeEntities(uint32_t flags, const char* text, int64_t length)
{
    std::string out;
    if (text != nullptr)
    {
        DecodeEntitiesInto(
            out, flags, std::string_view(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length)));
    }
    return out;
}

// Avoids a copy when there is nothing to decode: the result is then the input itself and scratch
// is left alone. Otherwise it refers to scratch, so the caller must keep both alive and unchanged
// while using the view.
std::string_view DecodeEntitiesView(std::string& scratch, uint32_t flags, std::string_view text)
{
    if (!NeedsDecoding(flags, text))
    {
        return text;
    }
    DecodeEntitiesInto(scratch, flags, text);
    return scratch;
}

void DecodeEntitiesInto(std::string& out, uint32_t flags, std::string_view text)
{
    if (!NeedsDecoding(flags, text))
    {
        out.assign(text);
        return;
    }
    // The old content is discarded before the text is read, so the text to decode must not lie
    // inside this string.
    out.clear();
    out.reserve(text.size());
    const LeadBytes& lead = LeadBytes::Ansi();
    WhitespaceFolder folder(out, flags);

    const size_t size = text.size();
    size_t i = 0;
    while (i < size)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '&')
        {
            // The decoded bytes go straight to the output and are not scanned again, so "&amp;lt;"
            // becomes "&lt;" and not "<".
            if (const size_t used = DecodeReference(text.data() + i, size - i, out))
            {
                // A decoded reference counts as content even when it yields a space. "&#32;" is
                // therefore neither trimmed nor collapsed, unlike a space written directly.
                folder.Other();
                i += used;
                continue;
            }
        }
        if (folder.Active() && IsWhitespace(c))
        {
            folder.Whitespace(static_cast<char>(c));
            ++i;
            continue;
        }
        folder.Other();
        // Steps over a double-byte character in one go, so its second byte is not mistaken for an
        // ampersand or whitespace. The minimum keeps a lead byte at the very end from reading past
        // the text.
        const size_t step = std::min<size_t>(lead.Step(c), size - i);
        out.append(text.data() + i, step);
        i += step;
    }
    folder.Finish();
}

std::string EncodeEntities(std::string_view text, uint32_t flags)
{
    std::string out;
    // Leaves room for some growth, such as 117 bytes for an input of 100. It is only a first
    // guess, and the string grows further if needed.
    out.reserve(text.size() + text.size() / 10 + 7);
    const LeadBytes& lead = LeadBytes::Ansi();
    const bool attribute = (flags & ENCODE_ATTRIBUTE) != 0;
    const bool keepReferences = (flags & ENCODE_KEEP_REFERENCES) != 0;

    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            // With references kept, "&lt;" passes unchanged but the ampersand in "a & b" is still
            // escaped. Without that flag "&lt;" becomes "&amp;lt;".
            out += keepReferences && StartsReference(text, i) ? "&" : "&amp;";
            break;
        case '"':
            // Quotes matter only inside an attribute value, where they could end it; in element
            // text they stay readable.
            out += attribute ? "&quot;" : "\"";
            break;
        case '\'':
            out += attribute ? "&apos;" : "'";
            break;
        default:
        {
            const size_t step = std::min<size_t>(lead.Step(c), text.size() - i);
            out.append(text.substr(i, step));
            i += step;
            // Goes on with the outer loop and so skips the increment below, because the index has
            // already moved past the whole character. The escaped cases break instead and advance
            // by one byte.
            continue;
        }
        }
        ++i;
    }
    return out;
}

std::string WrapCData(std::string_view text)
{
    std::string out = "<![CDATA[";
    // The 12 extra bytes are the opening of 9 and the closing of 3. Splits inside the text add
    // more.
    out.reserve(text.size() + 12);
    size_t from = 0;
    for (size_t at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>", from))
    {
        out.append(text.substr(from, at - from));
        // A section cannot contain its own end mark, so the mark is divided between two sections.
        // "a]]>b" becomes one section holding "a]]" and a second holding ">b", which read together
        // give the original text.
        out += "]]]]><![CDATA[>";
        from = at + 3;
    }
    // Adds what follows the last split, or the whole text if there was none. Empty text still
    // gives a complete, empty section.
    out.append(text.substr(from));
    out += "]]>";
    return out;
}

} // namespace Tarn
