// Encoding names, UTF-8 detection and the declared encoding.
#include "xml/Encodings.h"

#include "platform/system/System.h"
#include "xml/AttributeTokens.h"
#include "xml/Entities.h"
#include "xml/NodeScanner.h"
#include "xml/XmlNames.h"

#include <algorithm>
#include <iterator>

namespace Tarn
{

namespace
{

// Maps encoding names to code page numbers, compares two names by code page, tests bytes for UTF-8
// and finds the encoding a document declares. A name lookup is a binary search over a constant
// table, so new rows must be lower case and stand in byte order, or names near them stop being
// found. FindDeclaredEncoding walks the markup nodes and returns the name as written, without
// checking it against the table. A caller that needs a number passes the name on to
// EncodingToCodePage, which reports an unknown name as -1. The functions here keep no state
// between calls.
struct EncodingEntry
{
    std::string_view name;
    int codePage;
};

// The 365 encoding names (lower case, sorted) and their code pages.
// clang-format off
constexpr EncodingEntry ENCODING_TABLE[] = {
    {"_iso-2022-jp", 50221}, {"_iso-2022-jp$sio", 50222}, {"ansi_x3.4-1968", 20127},
    {"ansi_x3.4-1986", 20127}, {"arabic", 28596}, {"ascii", 20127}, {"asmo-708", 708}, {"big5", 950},
    {"big5-hkscs", 950}, {"ccsid00858", 858}, {"chinese", 936}, {"cn-big5", 950}, {"cn-gb", 936},
    {"codepage437", 437}, {"cp-gr", 869}, {"cp-is", 861}, {"cp00858", 858}, {"cp1125", 1125},
    {"cp1133", 1133}, {"cp1200", 1200}, {"cp12000", 12000}, {"cp12001", 12001}, {"cp1201", 1201},
    {"cp1250", 1250}, {"cp1251", 1251}, {"cp1252", 1252}, {"cp1253", 1253}, {"cp1254", 1254},
    {"cp1255", 1255}, {"cp1256", 1256}, {"cp1256 ", 1256}, {"cp1257", 1257}, {"cp1258", 1258},
    {"cp1361", 1361}, {"cp154", 154}, {"cp367", 20127}, {"cp437", 437}, {"cp500", 775}, {"cp50221", 50221},
    {"cp51932", 51932}, {"cp65001", 65001}, {"cp737", 737}, {"cp775", 775}, {"cp819", 28591},
    {"cp850", 850}, {"cp852", 852}, {"cp853", 853}, {"cp855", 855}, {"cp857", 857}, {"cp858", 858},
    {"cp860", 860}, {"cp861", 861}, {"cp862", 862}, {"cp863", 863}, {"cp864", 864}, {"cp865", 865},
    {"cp866", 866}, {"cp869", 869}, {"cp874", 874}, {"cp932", 932}, {"cp936", 936}, {"cp949", 949},
    {"cp950", 950}, {"csascii", 20127}, {"csbig5", 950}, {"cseuckr", 51949},
    {"cseucpkdfmtjapanese", 20932}, {"csgb2312", 936}, {"csgb231280", 936}, {"csibm500", 775},
    {"csibm855", 855}, {"csibm857", 857}, {"csibm860", 860}, {"csibm861", 861}, {"csibm863", 863},
    {"csibm864", 864}, {"csibm865", 865}, {"csibm866", 866}, {"csibm869", 869}, {"csiso2022jp", 50221},
    {"csiso2022kr", 50225}, {"csiso58gb231280", 936}, {"csisolatin1", 28591}, {"csisolatin2", 28592},
    {"csisolatin3", 28593}, {"csisolatin4", 28594}, {"csisolatin5", 28595}, {"csisolatinarabic", 28596},
    {"csisolatincyrillic", 28595}, {"csisolatingreek", 28597}, {"csisolatinhebrew", 28598},
    {"cskoi8r", 20866}, {"csksc56011987", 949}, {"csmacintosh", 10000}, {"cspc775baltic", 775},
    {"cspc8", 437}, {"cspc850multilingual", 850}, {"cspc862latinhebrew", 862}, {"cspc8codepage437", 437},
    {"cspcp852", 852}, {"csptcp154", 154}, {"csshiftjis", 932}, {"csunicode11utf7", 65000},
    {"cswindows31j", 932}, {"cyrillic", 28595}, {"cyrillic-asian", 154}, {"dos-720", 720},
    {"dos-862", 862}, {"dos-874", 874}, {"ebcdic-cp-be", 775}, {"ebcdic-cp-ch", 775}, {"ecma-114", 28596},
    {"ecma-118", 28597}, {"elot_928", 28597}, {"euc-cn", 51936}, {"euc-jp", 20932}, {"euc-kr", 51949},
    {"extended_unix_code_packed_format_for_japanese", 20932}, {"gb18030", 54936}, {"gb2312", 936},
    {"gb2312-80", 936}, {"gb231280", 936}, {"gb_2312-80", 936}, {"gbk", 936}, {"greek", 28597},
    {"greek8", 28597}, {"hebrew", 28598}, {"hz-gb-2312", 52936}, {"ibm-cp1133", 1133}, {"ibm00858", 858},
    {"ibm367", 20127}, {"ibm437", 437}, {"ibm737", 737}, {"ibm775", 775}, {"ibm819", 28591},
    {"ibm850", 850}, {"ibm852", 852}, {"ibm855", 855}, {"ibm857", 857}, {"ibm860", 860}, {"ibm861", 861},
    {"ibm862", 862}, {"ibm863", 863}, {"ibm864", 864}, {"ibm865", 865}, {"ibm866", 866}, {"ibm869", 869},
    {"iso-2022-jp", 50220}, {"iso-2022-jp-ms", 50221}, {"iso-2022-kr", 50225}, {"iso-4873:1986", 54936},
    {"iso-8859-1", 28591}, {"iso-8859-11", 874}, {"iso-8859-13", 28603}, {"iso-8859-15", 28605},
    {"iso-8859-2", 28592}, {"iso-8859-3", 28593}, {"iso-8859-4", 28594}, {"iso-8859-5", 28595},
    {"iso-8859-6", 28596}, {"iso-8859-7", 28597}, {"iso-8859-8", 28598}, {"iso-8859-8-i", 38598},
    {"iso-8859-9", 28599}, {"iso-ir-100", 28591}, {"iso-ir-101", 28592}, {"iso-ir-109", 28593},
    {"iso-ir-110", 28594}, {"iso-ir-126", 28597}, {"iso-ir-127", 28596}, {"iso-ir-138", 28598},
    {"iso-ir-144", 28595}, {"iso-ir-148", 28599}, {"iso-ir-149", 949}, {"iso-ir-58", 936},
    {"iso-ir-6", 20127}, {"iso-ir-6us", 20127}, {"iso2022-jp-ms", 50221}, {"iso2022-kr", 50225},
    {"iso646-us", 20127}, {"iso8859-1", 28591}, {"iso8859-13", 28603}, {"iso8859-15", 28605},
    {"iso8859-2", 28592}, {"iso8859-3", 28593}, {"iso8859-4", 28594}, {"iso8859-5", 28595},
    {"iso8859-6", 28596}, {"iso8859-7", 28597}, {"iso8859-8", 28598}, {"iso8859-8-i", 38598},
    {"iso8859-9", 28599}, {"iso_646.irv:1991", 20127}, {"iso_8859-1", 28591}, {"iso_8859-15", 28605},
    {"iso_8859-1:1987", 28591}, {"iso_8859-2", 28592}, {"iso_8859-2:1987", 28592}, {"iso_8859-3", 28593},
    {"iso_8859-3:1988", 28593}, {"iso_8859-4", 28594}, {"iso_8859-4:1988", 28594}, {"iso_8859-5", 28595},
    {"iso_8859-5:1988", 28595}, {"iso_8859-6", 28596}, {"iso_8859-6:1987", 28596}, {"iso_8859-7", 28597},
    {"iso_8859-7:1987", 28597}, {"iso_8859-8", 28598}, {"iso_8859-8:1988", 28598}, {"iso_8859-9", 28599},
    {"iso_8859-9:1989", 28599}, {"johab", 1361}, {"koi", 20866}, {"koi8", 20866}, {"koi8-r", 20866},
    {"koi8-ru", 21866}, {"koi8-u", 21866}, {"koi8r", 20866}, {"korean", 949}, {"ks-c-5601", 949},
    {"ks-c5601", 949}, {"ks_c_5601", 949}, {"ks_c_5601-1987", 949}, {"ks_c_5601-1989", 949},
    {"ks_c_5601_1987", 949}, {"ksc5601", 949}, {"ksc_5601", 949}, {"l1", 28591}, {"l2", 28592},
    {"l3", 28593}, {"l4", 28594}, {"l5", 28599}, {"l9", 28605}, {"latin-9", 28605}, {"latin1", 28591},
    {"latin2", 28592}, {"latin3", 28593}, {"latin4", 28594}, {"latin5", 28599}, {"latin9", 28605},
    {"logical", 38598}, {"mac", 10000}, {"macintosh", 10000}, {"ms-ansi", 1252}, {"ms-arab", 1256},
    {"ms-cyrl", 1251}, {"ms-ee", 1250}, {"ms-greek", 1253}, {"ms-hebr", 1255}, {"ms-turk", 1254},
    {"ms50221", 50221}, {"ms51932", 51932}, {"ms932", 932}, {"ms936", 936}, {"ms_kanji", 932},
    {"pc-multilingual-850+euro", 858}, {"pt154", 154}, {"ptcp154", 154}, {"shifft_jis", 932},
    {"shifft_jis-ms", 932}, {"shift-jis", 932}, {"shift_jis", 932}, {"sjis", 932}, {"sjis-ms", 932},
    {"sjis-open", 932}, {"sjis-win", 932}, {"tis-620", 874}, {"ucs-2", 1200}, {"ucs-2be", 1201},
    {"ucs-2le", 1200}, {"uhc", 949}, {"unicode", 1200}, {"unicode-1-1-utf-7", 65000},
    {"unicode-1-1-utf-8", 65001}, {"unicode-2-0-utf-8", 65001}, {"unicodefffe", 1201}, {"us", 20127},
    {"us-ascii", 20127}, {"utf-16", 1200}, {"utf-16be", 1201}, {"utf-16le", 1200}, {"utf-32", 12000},
    {"utf-32be", 12001}, {"utf-32le", 12000}, {"utf-7", 65000}, {"utf-8", 65001}, {"utf16", 1200},
    {"utf16be", 1201}, {"utf16le", 1200}, {"utf32", 12000}, {"utf32be", 12001}, {"utf32le", 12000},
    {"utf8", 65001}, {"visual", 28598}, {"winbaltrim", 1257}, {"windows-1250", 1250},
    {"windows-1251", 1251}, {"windows-1252", 1252}, {"windows-1253", 1253}, {"windows-1254", 1254},
    {"windows-1255", 1255}, {"windows-1256", 1256}, {"windows-1257", 1257}, {"windows-1258", 1258},
    {"windows-31j", 932}, {"windows-50221", 50221}, {"windows-51932", 51932}, {"windows-874", 874},
    {"windows-932", 932}, {"windows-936", 936}, {"x-ansi", 1252}, {"x-chinese-cns", 20000},
    {"x-chinese-eten", 20002}, {"x-chinese_cns", 20000}, {"x-cp1250", 1250}, {"x-cp1251", 1251},
    {"x-cp20001", 20001}, {"x-cp20003", 20003}, {"x-cp20004", 20004}, {"x-cp20005", 20005},
    {"x-cp20261", 20261}, {"x-cp20269", 20269}, {"x-cp20936", 20936}, {"x-cp20949", 20949},
    {"x-cp50227", 50227}, {"x-euc", 51932}, {"x-euc-cn", 51936}, {"x-euc-jp", 51932}, {"x-europa", 29001},
    {"x-ia5", 20105}, {"x-ia5-german", 20106}, {"x-ia5-norwegian", 20108}, {"x-ia5-swedish", 20107},
    {"x-iscii-as", 57006}, {"x-iscii-be", 57003}, {"x-iscii-de", 57002}, {"x-iscii-gu", 57010},
    {"x-iscii-ka", 57008}, {"x-iscii-ma", 57009}, {"x-iscii-or", 57007}, {"x-iscii-pa", 57011},
    {"x-iscii-ta", 57004}, {"x-iscii-te", 57005}, {"x-mac-arabic", 10004}, {"x-mac-ce", 10029},
    {"x-mac-chinesesimp", 10008}, {"x-mac-chinesetrad", 10002}, {"x-mac-croatian", 10082},
    {"x-mac-cyrillic", 10007}, {"x-mac-greek", 10006}, {"x-mac-hebrew", 10005}, {"x-mac-icelandic", 10079},
    {"x-mac-japanese", 10001}, {"x-mac-korean", 10003}, {"x-mac-romanian", 10010}, {"x-mac-thai", 10021},
    {"x-mac-turkish", 10081}, {"x-mac-ukrainian", 10017}, {"x-ms-cp932", 932}, {"x-sjis", 932},
    {"x-unicode-2-0-utf-7", 65000}, {"x-unicode-2-0-utf-8", 65001}, {"x-x-big5", 950},
    {"x_chinese-eten", 20002},
};
// clang-format on
static_assert(std::size(ENCODING_TABLE) == 365);

// Names of this length or more are turned away before they are copied and lower-cased. The limit
// must stay above the longest name in the table.
constexpr size_t MAX_ENCODING_NAME = 100;

// Changes A to Z only and leaves other bytes alone, so the result does not depend on the C locale
// and matches the lower-case spelling of the table.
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

// The size test comes first so that names of different length are rejected without building two
// lowered copies.
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

// The value after "charset" "=" in a meta content such as "text/html; charset=euc-kr".
std::string CharsetOfContent(std::string_view content)
{
    // The cast keeps bytes from 0x80 up from reaching the whitespace test as negative values where
    // char is signed.
    auto isSeparator = [](char c)
    { return IsXmlWhitespace(static_cast<unsigned char>(c)) || c == ';' || c == ','; };
    // The tokens are views into content, so the value is copied into a string before it is
    // returned.
    std::string_view tokens[3];
    size_t count = 0;
    size_t i = 0;
    while (i < content.size())
    {
        // Separators end a token but are not stored, so "charset = x" gives the same three tokens
        // as "charset=x".
        if (isSeparator(content[i]))
        {
            ++i;
            continue;
        }
        size_t end = i + 1;
        // An equals sign is a token of its own, one byte long. Other tokens run to the next
        // separator, equals sign or end of text.
        if (content[i] != '=')
        {
            while (end < content.size() && !isSeparator(content[end]) && content[end] != '=')
            {
                ++end;
            }
        }
        const std::string_view token = content.substr(i, end - i);
        i = end;
        // A sliding window of the last three tokens: charset = value.
        if (count == 3)
        {
            tokens[0] = tokens[1];
            tokens[1] = tokens[2];
            count = 2;
        }
        // For "text/html; charset=euc-kr" the window first fills with "text/html", "charset" and
        // "=", which does not match. The next token shifts it to "charset", "=" and "euc-kr", and
        // "euc-kr" is returned.
        tokens[count++] = token;
        if (count == 3 && EqualsIgnoreCase(tokens[0], "charset") && tokens[1] == "=")
        {
            return std::string(tokens[2]);
        }
    }
    // Reached when no value follows "charset" and "=", as in "text/html" or "charset=".
    return {};
}

} // namespace

int EncodingToCodePage(std::string_view encoding)
{
    // An empty name means the ANSI code page, not an unknown encoding, so it must be answered
    // before the table search, which would give -1.
    if (encoding.empty())
    {
        return CODEPAGE_ANSI;
    }
    // This test is case-sensitive and runs before lower-casing. "UTF-32" and "UTF-32BE" stop here
    // with 65005, while "utf-32" goes on to the table and gives 12000.
    if (encoding.substr(0, 6) == "UTF-32")
    {
        return CODEPAGE_UTF32;
    }
    if (encoding.size() >= MAX_ENCODING_NAME)
    {
        return -1;
    }
    const std::string lower = LowerAscii(encoding);
    // The search yields the first entry not less than the name. The comparator has to order names
    // the same way the table is sorted.
    const auto found =
        std::lower_bound(std::begin(ENCODING_TABLE), std::end(ENCODING_TABLE), lower,
                         [](const EncodingEntry& e, const std::string& name) { return e.name < name; });
    // The entry found may only be a neighbour: "latin7" lands on "latin9", so equality must be
    // checked. The end test comes first because the end position must not be dereferenced.
    if (found == std::end(ENCODING_TABLE) || found->name != lower)
    {
        return -1;
    }
    return found->codePage;
}

bool EncodingsDiffer(std::string_view a, std::string_view b)
{
    int first = EncodingToCodePage(a);
    int second = EncodingToCodePage(b);
    // The -1 results must be sorted out before the comparisons below, which would otherwise treat
    // -1 as a code page of its own.
    if (first == -1 || second == -1)
    {
        return false;
    }
    // With two real code pages the system setting plays no part. Aliases compare equal here:
    // "latin1" and "iso-8859-1" both give 28591.
    if (first != 0 && second != 0)
    {
        return first != second;
    }
    // At least one name stands for the ANSI code page, so its 0 is replaced by the current number.
    // With ANSI 1252, "" and "windows-1252" do not differ, but "" and "utf-8" do.
    const int ansi = static_cast<int>(Platform::GetAnsiCodePage());
    first = first == 0 ? ansi : first;
    second = second == 0 ? ansi : second;
    return first != second;
}

Utf8Detection DetectUtf8(const char* bytes, size_t length)
{
    // The result starts as not valid, so each early return below reports failure without setting
    // the flag. The sequence count stays filled in as far as the scan got.
    Utf8Detection result;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    // A zero byte at a character boundary ends the scan like the end of the buffer. Empty input is
    // therefore valid with no multibyte sequences.
    for (size_t i = 0; i < length && p[i] != 0;)
    {
        const unsigned char c = p[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // Counted before the sequence is checked, so an invalid or cut sequence is included. Plain
        // ASCII leaves the count at 0, which lets a caller tell it from text that really uses
        // UTF-8.
        ++result.multiByteSequences;
        // A continuation byte cannot start a sequence, and 11111xxx starts none.
        const size_t trail = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        if (trail == 0)
        {
            return result;
        }
        for (size_t k = 1; k <= trail; ++k)
        {
            // Must come before the byte is tested as a continuation byte, since it also guards the
            // read past the end. The bytes E2 82 with length 2 need two trail bytes but have one,
            // so cutAtEnd is set.
            if (i + k >= length || p[i + k] == 0)
            {
                result.cutAtEnd = true;
                return result;
            }
            // Continuation bytes have the form 10xxxxxx. Another byte here means the sequence is
            // broken in the middle of the data, so cutAtEnd stays false.
            if ((p[i + k] & 0xC0) != 0x80)
            {
                return result;
            }
        }
        // Skips the lead byte and its trail bytes: C3 A9 has one trail byte, so the index moves by
        // 2.
        i += trail + 1;
    }
    result.valid = true;
    return result;
}

std::string FindDeclaredEncoding(std::string_view text)
{
    const LeadBytes& lead = LeadBytes::Ansi();
    // Reads one attribute of a tag and decodes its character references. Flags of 0 leave
    // whitespace as it is, and the length is passed because the view need not end in a zero byte.
    auto attributeOf = [&lead](std::string_view tag, size_t nameStart, const char* name)
    {
        const std::string_view raw = AttributeTokens(tag, lead, nameStart).Value(name, true);
        return DecodeEntities(0, raw.data(), static_cast<int64_t>(raw.size()));
    };

    NodeScanner scanner(text, nullptr);
    bool inHtml = false;
    // A syntax error ends the search just like the end of the text, and what was seen before it
    // has already been judged.
    for (int kind = scanner.Next(); kind != NODE_END_OF_TEXT && kind != NODE_SYNTAX_ERROR;
         kind = scanner.Next())
    {
        const std::string_view node = scanner.Text();
        // The name follows "</" or "<?" in these two kinds, and a single "<" in an element.
        const size_t nameStart = kind == NODE_END_TAG || kind == NODE_PROCESSING_INSTRUCTION ? 2 : 1;
        const std::string_view name = node.substr(nameStart, TagNameEnd(node, nameStart, lead) - nameStart);
        // The XML declaration decides at once. If it has no encoding attribute the answer is
        // empty, and a later meta tag is not consulted.
        if (kind == NODE_PROCESSING_INSTRUCTION && EqualsIgnoreCase(name, "xml"))
        {
            return attributeOf(node, 2, "encoding");
        }
        // Once the head is closed, meta tags are no longer looked at, which also spares a scan of
        // the whole body.
        if (kind == NODE_END_TAG && EqualsIgnoreCase(name, "head"))
        {
            break;
        }
        // This test stands after the two above because they deal with kinds that are not elements.
        // Text and comments, for example, are passed over here.
        if (kind != NODE_ELEMENT)
        {
            continue;
        }
        if (!inHtml)
        {
            // The first element must be html. For other documents the search stops there instead
            // of running through all their nodes.
            if (!EqualsIgnoreCase(name, "html"))
            {
                break;
            }
            inHtml = true;
            continue;
        }
        if (EqualsIgnoreCase(name, "meta") &&
            EqualsIgnoreCase(attributeOf(node, 1, "http-equiv"), "Content-Type"))
        {
            const std::string content = attributeOf(node, 1, "content");
            // A Content-Type meta tag without content does not settle the matter, so the search
            // goes on. One with content does, even when it names no charset and the result is
            // empty.
            if (!content.empty())
            {
                return CharsetOfContent(content);
            }
        }
    }
    return {};
}

} // namespace Tarn
