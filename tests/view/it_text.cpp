// Text on a headless renderer with NanumGothic: loading the font, the glyph cache, Korean strings
// drawn glyph by glyph, wrapping and centring in a box, and glyphs after a new device.
#include "it_render_support.h"

#include "platform/render/SpriteBatch.h"
#include "platform/system/System.h"
#include "support/LogCapture.h"
#include "support/TempPath.h"
#include "view/FreeType2.h"
#include "view/TextureManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace RenderTest;
using TarnView::FreeType2;
using TarnView::TextureInfo;

namespace
{

// Each test sends text down the same path: cp949 bytes become UTF-16 units, GetGlyph turns a unit
// and a pixel size into a cached texture, and DrawText or DrawTextBox places those textures in a
// frame whose pixels are read back. The TextFont tests build their own renderer and pick the font
// themselves, while the TextTest fixture starts with the whole font loaded and a probe mode to
// draw in. Layout is mostly checked by comparing two frames, one drawn by the call under test and
// one by simpler calls at positions worked out by hand. The ANSI code page is shared state outside
// the fixture, so it has to be set before a string is converted.
const std::string FONT = std::string(TARN_RUN_DIR) + "/NanumGothic.ttf";
constexpr char16_t GA = u'\uAC00'; // 가

class TextTest : public ::testing::Test
{
protected:
    // A fatal assertion here makes gtest skip the test body, so the bodies may use the font and
    // `mode` without checking them again.
    void SetUp() override
    {
        Platform::SetAnsiCodePage(949);
        ASSERT_TRUE(headless.initialised);
        ASSERT_TRUE(text.LoadFont(FONT));
        mode = &headless.AddProbeMode();
    }

    // The game's texts are cp949 bytes.
    static std::string Cp949(const char* utf8) { return Platform::Utf8ToAnsi(utf8); }

    // One frame with `draw` inside the mode's scene drawing; returns that frame's pixels.
    Platform::CapturedFrame FrameOf(std::function<void()> draw)
    {
        // The callbacks capture locals of the test by reference. Clearing onDraw after the frame
        // keeps a later RunFrame from calling into variables that are gone.
        mode->onDraw = std::move(draw);
        headless.RunFrame();
        mode->onDraw = nullptr;
        return headless.LastFrame();
    }

    // The smallest pixel size at which 가's cell has the wanted width (or height).
    int32_t SizeWhere(const std::function<int32_t(const TextureInfo&)>& measure, int32_t wanted)
    {
        // Sizes are tried upwards from 8 to 99, and each try leaves a glyph in the cache. Tests
        // that count cached glyphs therefore must not call this first.
        for (int32_t size = 8; size < 100; ++size)
        {
            if (measure(*text.GetGlyph(GA, size)) == wanted)
            {
                return size;
            }
        }
        // Zero stands for "no size fits"; callers assert a positive result before they use it.
        return 0;
    }

    // The declaration order matters: `text` is bound to a part of `headless`, so the renderer has
    // to be constructed first.
    HeadlessRenderer headless;
    FreeType2& text = headless.renderer.GetFreeType2();
    ProbeMode* mode = nullptr;
};

// Columns of the frame that hold at least one non-white pixel, as [first, last]; {-1, -1} when none.
std::pair<int, int> InkColumns(const Platform::CapturedFrame& frame, int fromX, int toX)
{
    // toX is exclusive and must not exceed the frame width. Ink means any difference from the
    // white background, so even faintly covered edge pixels count.
    int first = -1;
    int last = -1;
    for (int x = fromX; x < toX; ++x)
    {
        for (uint32_t y = 0; y < frame.height; ++y)
        {
            if (frame.At(uint32_t(x), y) != WHITE)
            {
                // The scan runs left to right, so `first` is set once while `last` moves on with
                // each inked column. One pixel settles a column, hence the break.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

TEST(TextFont, LoadFontFailuresLogTheirLineAndWhy)
{
    HeadlessRenderer headless;
    struct Case
    {
        std::string path;
        std::vector<std::string> lines;
    };
    const std::string missing = std::string(TARN_TEST_DATA) + "/render/NoSuchFont.ttf";
    const std::string folder = std::string(TARN_TEST_DATA) + "/render";
    const std::string notAFont = DataPath("keyed.png");
    const std::string face = "TarnView::FreeType2::LoadFont, m_Face is NULL ";
    // The expected lines are in logging order. A missing path and a folder each give a general
    // line followed by the reason, while a readable file that is no font gives just the
    // FT_New_Face line.
    for (const Case& c :
         {Case{missing, {face + missing, "TarnView::FreeType2::LoadFont [" + missing + "] does not exist."}},
          Case{folder,
               {"TarnView::FreeType2::LoadFont, FT_New_Face() Failed " + folder,
                "TarnView::FreeType2::LoadFont [" + folder + "] is a folder, not a font file."}},
          Case{notAFont, {"TarnView::FreeType2::LoadFont, FT_New_Face() Failed " + notAFont}}})
    {
        // A new capture for each case keeps the lines of one failure out of the next comparison.
        TarnTest::LogCapture log;
        // A separate FreeType2 per case starts without a font, so HasFont being false afterwards
        // cannot be affected by an earlier case.
        FreeType2 text(&headless.renderer, nullptr);
        EXPECT_FALSE(text.LoadFont(c.path));
        std::vector<std::string> messages;
        for (const TarnTest::LogLine& line : log.Lines())
        {
            EXPECT_EQ(line.level, Tarn::LOG_ERROR);
            EXPECT_EQ(line.category, "ERROR");
            messages.push_back(line.message);
        }
        EXPECT_EQ(messages, c.lines);
        EXPECT_FALSE(text.HasFont());
    }
}

// The first half of the font opens, but its glyph table ends past the cut: every glyph loads
// without an error and renders blank.
TEST(TextFont, ACutFontSaysSoAtLoadAndOncePerSizeItIsDrawnAt)
{
    HeadlessRenderer headless;
    ASSERT_TRUE(headless.initialised);
    FreeType2& text = headless.renderer.GetFreeType2();
    // The capture spans both loads and is not cleared between them. The whole font must add no
    // line, so the two lines counted after the second load belong to the cut font.
    TarnTest::LogCapture log;
    ASSERT_TRUE(text.LoadFont(FONT));
    EXPECT_EQ(log.Lines().size(), 0u) << "the whole font renders its test characters";

    const std::filesystem::path half = TarnTest::TempPath("half.ttf");
    {
        // The inner scope closes the input, and the temporary output stream is flushed and closed
        // at the end of its statement, so the cut file is complete before LoadFont opens it.
        std::ifstream in(FONT, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        std::ofstream(half, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const std::string path = half.string();
    EXPECT_TRUE(text.LoadFont(path)) << "it opens, as before";
    const std::string load = "TarnView::FreeType2::LoadFont [" + path + "] the ";
    const std::string blank = " renders blank (the font file is damaged or cut short)";
    EXPECT_EQ(log.Count(load + "Hangul syllable U+AC00" + blank + ": texts in this font will not show."), 1u);
    EXPECT_EQ(log.Count(load + "Latin letter U+0041" + blank), 1u);
    // One line for the Hangul test character and one for the Latin one; just the Hangul line adds
    // that texts will not show.
    EXPECT_EQ(log.Lines().size(), 2u);

    log.Clear();
    // Nine requests in all, with size 20 asked for twice. The Hangul syllable comes first at each
    // size, so it is the one named; the blank 'b' that follows must stay silent, which leaves one
    // line for 20 and one for 30.
    for (const int32_t size : {20, 20, 30})
    {
        for (const char16_t unit : {GA, u'b', u' '})
        {
            ASSERT_NE(text.GetGlyph(uint16_t(unit), size), nullptr);
        }
    }
    const std::string glyph = "TarnView::FreeType2::CreateGlyph [" + path + "] size [";
    EXPECT_EQ(log.Count(glyph + "20]: U+AC00" + blank), 1u);
    EXPECT_EQ(log.Count(glyph + "30]: U+AC00" + blank), 1u);
    EXPECT_EQ(log.Lines().size(), 2u) << "once per size, not per character or per request";
    std::filesystem::remove(half);
}

// The font with its em made 16 units and every advance the largest a font holds: its glyphs would
// declare cells of thousands of pixels a side.
std::string FontWithHugeAdvances()
{
    // The font is patched in place, byte for byte, so no table moves and the offsets read from the
    // directory stay valid.
    std::ifstream in(FONT, std::ios::binary);
    std::string font(std::istreambuf_iterator<char>(in), {});
    // Font files store numbers with the high byte first. The casts through uint8_t stop bytes
    // above 0x7F from being sign-extended.
    const auto read16 = [&](size_t at) { return uint32_t(uint8_t(font[at])) << 8 | uint8_t(font[at + 1]); };
    const auto read32 = [&](size_t at) { return read16(at) << 16 | read16(at + 2); };
    const auto write16 = [&](size_t at, uint32_t value)
    {
        font[at] = char(value >> 8);
        font[at + 1] = char(value & 0xFF);
    };
    // Maps each table's four-letter tag to its file offset. Directory entries are 16 bytes long
    // and start at byte 12, so entry 1 has its tag at 28 and its offset at 36. A table that is
    // absent makes `at` throw instead of patching a wrong place.
    std::map<std::string, size_t> tables;
    for (uint32_t i = 0; i < read16(4); ++i)
        tables[font.substr(12 + 16 * i, 4)] = read32(12 + 16 * i + 8);
    write16(tables.at("head") + 18, 16); // units per em
    // The number of full entries in hmtx, which bounds the loop below; writing further would
    // overwrite the data after them.
    const uint32_t metrics = read16(tables.at("hhea") + 34);
    write16(tables.at("hhea") + 10, 0xFFFF); // the largest advance
    // Each entry is four bytes and the advance is the first two; the side bearing behind it is
    // left as it was. With 16 units to the em, 0xFFFF is an advance of about 4096 ems.
    for (uint32_t i = 0; i < metrics; ++i)
        write16(tables.at("hmtx") + 4 * i, 0xFFFF);
    return font;
}

TEST(TextFont, GlyphCellsStayWithinFourTimesThePixelSizeWhateverTheFontDeclares)
{
    HeadlessRenderer headless;
    ASSERT_TRUE(headless.initialised);
    FreeType2& text = headless.renderer.GetFreeType2();
    const std::filesystem::path huge = TarnTest::TempPath("huge.ttf");
    std::ofstream(huge, std::ios::binary) << FontWithHugeAdvances();
    ASSERT_TRUE(text.LoadFont(huge.string()));
    // The limit follows the requested size: 48 pixels at 12, 64 at 16 and 160 at 40. The width
    // must also stay above zero, so limiting a cell may not make it vanish.
    for (const int32_t size : {12, 16, 40})
    {
        for (const char16_t unit : {GA, u'A', u' '})
        {
            const TextureInfo* glyph = text.GetGlyph(uint16_t(unit), size);
            ASSERT_NE(glyph, nullptr);
            EXPECT_GT(glyph->width, 0) << "size " << size << ", U+" << std::hex << unsigned(unit);
            EXPECT_LE(glyph->width, 4 * size) << "size " << size << ", U+" << std::hex << unsigned(unit);
            EXPECT_LE(glyph->height, 4 * size) << "size " << size << ", U+" << std::hex << unsigned(unit);
        }
    }
    std::filesystem::remove(huge);
}

TEST(TextFont, WithoutAFontNothingIsDrawnOrCached)
{
    HeadlessRenderer headless;
    // The renderer's own text object before any LoadFont call. Drawing reports false and GetGlyph
    // gives null, so code that dereferences a glyph needs a loaded font.
    FreeType2& text = headless.renderer.GetFreeType2();
    EXPECT_FALSE(text.DrawText("abc", {0, 0}, 20, BLACK));
    EXPECT_FALSE(text.DrawTextBox({0, 0}, 20, "abc", {0, 0, 100, 100}, BLACK));
    EXPECT_EQ(text.GetGlyph('a', 20), nullptr);
    EXPECT_EQ(text.CachedGlyphCount(), 0u);
}

TEST_F(TextTest, EmptyStringDrawsNothingAndReturnsFalse)
{
    // Starts as true so that the false expected below can only come from DrawText itself.
    bool drawn = true;
    const Platform::CapturedFrame frame = FrameOf([&] { drawn = text.DrawText("", {10, 10}, 20, BLACK); });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(InkColumns(frame, 0, int(frame.width)).first, -1);
}

TEST_F(TextTest, KoreanStringPutsEachGlyphAtThePenAdvancedByTheWidthsBefore)
{
    const std::string hangeul = Cp949("한글");
    ASSERT_EQ(hangeul.size(), 4u) << "two double-byte characters";
    const TextureInfo& han = *text.GetGlyph(u'\uD55C', 20);
    const TextureInfo& geul = *text.GetGlyph(u'\uAE00', 20);
    // A clearly non-zero advance; otherwise both glyphs could land on one spot and the comparison
    // would prove little.
    ASSERT_GT(han.width, 10);

    bool drawn = false;
    const Platform::CapturedFrame both = FrameOf(
        [&] {
            drawn = text.DrawText(hangeul, {10, 20}, 20, BLACK);
        });
    EXPECT_TRUE(drawn);
    const Platform::CapturedFrame apart = FrameOf(
        [&]
        {
            text.DrawText(Cp949("한"), {10, 20}, 20, BLACK);
            text.DrawText(Cp949("글"), {10 + han.width, 20}, 20, BLACK);
        });
    // The single call must equal two calls whose second pen is moved by the first cell's width, so
    // nothing is added between characters.
    EXPECT_EQ(both.pixels, apart.pixels);

    const auto [first, last] = InkColumns(both, 0, int(both.width));
    EXPECT_GE(first, 10);
    EXPECT_LT(last, 10 + han.width + geul.width);
    EXPECT_NE(InkColumns(both, 10, 10 + han.width).first, -1) << "ink of the first glyph";
    EXPECT_NE(InkColumns(both, 10 + han.width, 10 + han.width + geul.width).first, -1) << "and of the second";
    // The lowest byte is enough here, because black text on white changes all colour channels
    // alike. The scan covers the first glyph's cell, whose top left corner is the pen position.
    int darkest = 0xFF;
    for (uint32_t y = 20; y < 20 + uint32_t(han.height); ++y)
    {
        for (uint32_t x = 10; x < 10 + uint32_t(han.width); ++x)
        {
            darkest = std::min(darkest, int(both.At(x, y) & 0xFF));
        }
    }
    EXPECT_LT(darkest, 0x20) << "glyph strokes are dark";
}

TEST_F(TextTest, GlyphCacheKeysOnCodeUnitAndSize)
{
    // Textures exist before the test, so the check is on the difference: two sizes add two
    // textures, and the repeated request for size 12 adds none.
    const size_t textures = headless.renderer.GetTextureManager()->CreatedCount();
    const TextureInfo* small = text.GetGlyph(GA, 12);
    const TextureInfo* large = text.GetGlyph(GA, 16);
    EXPECT_NE(small, large);
    EXPECT_EQ(text.GetGlyph(GA, 12), small);
    EXPECT_EQ(text.CachedGlyphCount(), 2u);
    EXPECT_EQ(headless.renderer.GetTextureManager()->CreatedCount(), textures + 2);
    EXPECT_LT(small->width, large->width);
}

// A text keeps its converted form from frame to frame, but the same bytes read in another code
// page are other characters.
TEST_F(TextTest, TheSameBytesUnderAnotherCodePageDrawThatPagesCharacters)
{
    const std::string bytes = Cp949("가"); // B0 A1
    ASSERT_EQ(bytes, "\xB0\xA1");
    text.DrawText(bytes, {0, 0}, 12, BLACK);
    // The second draw gives a kept conversion the chance to be reused before the code page
    // changes.
    text.DrawText(bytes, {0, 0}, 12, BLACK);
    EXPECT_EQ(text.CachedGlyphCount(), 1u);
    // In 1252 the two bytes are two characters, U+00B0 and U+00A1, so the count goes from 1 to 3.
    // A conversion remembered by bytes alone would leave it at 1.
    Platform::SetAnsiCodePage(1252);
    text.DrawText(bytes, {0, 0}, 12, BLACK);
    // Put back before the expectations, so that nothing that runs later converts its strings with
    // 1252.
    Platform::SetAnsiCodePage(949);
    EXPECT_EQ(text.CachedGlyphCount(), 3u) << "degree sign and inverted exclamation mark";
    EXPECT_NE(text.GetGlyph(u'\u00B0', 12), nullptr);
}

TEST_F(TextTest, SpaceIsTransparentButAdvances)
{
    const TextureInfo& space = *text.GetGlyph(u' ', 20);
    ASSERT_TRUE(space.texture);
    EXPECT_GT(space.width, 0);
    for (uint32_t y = 0; y < space.texture->Height(); ++y)
    {
        for (uint32_t x = 0; x < space.texture->Width(); ++x)
        {
            // An ASSERT stops at the first covered texel instead of reporting every one of them.
            ASSERT_EQ(space.texture->TexelAt(x, y), 0u);
        }
    }
}

TEST_F(TextTest, GlyphsShareTheBaselineAndCoverageIsWhiteWithAlpha)
{
    // The last row with coverage: the baseline for letters without descender.
    auto lastInkRow = [](const TextureInfo& glyph)
    {
        int last = -1;
        for (uint32_t y = 0; y < glyph.texture->Height(); ++y)
        {
            for (uint32_t x = 0; x < glyph.texture->Width(); ++x)
            {
                const uint32_t texel = glyph.texture->TexelAt(x, y);
                if (texel != 0)
                {
                    // GetGlyph takes no colour: the texel's colour bits stay white and coverage
                    // sits in the alpha, so one cached glyph can serve every text colour.
                    EXPECT_EQ(texel & 0xFFFFFF, 0xFFFFFFu);
                    last = int(y);
                }
            }
        }
        return last;
    };
    const TextureInfo& a = *text.GetGlyph(u'A', 40);
    const TextureInfo& h = *text.GetGlyph(u'H', 40);
    const TextureInfo& g = *text.GetGlyph(u'g', 40);
    // Rows are counted from the top of each cell, so equal numbers mean that both cells place the
    // baseline at the same distance from their top.
    EXPECT_EQ(lastInkRow(a), lastInkRow(h));
    EXPECT_GT(lastInkRow(g), lastInkRow(a)) << "a descender goes below the baseline";
    EXPECT_EQ(lastInkRow(h), h.height - 1) << "the cell ends with the glyph's lowest row";
    // In integers 40 * 5 / 6 is 33, so rows 31 to 35 pass and leave room for rounding.
    EXPECT_NEAR(lastInkRow(h), 40 * 5 / 6, 2) << "the baseline lies five sixths down the advance";
}

TEST_F(TextTest, GlyphWithoutTextureIsCachedOnceAndDrawsAsNothing)
{
    TarnTest::LogCapture log;
    const TextureInfo* filler = text.GetGlyph(0x115F, 20); // a Hangul filler: no advance, no cell
    // Null is the answer without a font. A character that has no picture still gets a record, with
    // an empty texture and zero width, so callers must check the texture too.
    ASSERT_NE(filler, nullptr);
    EXPECT_FALSE(filler->texture);
    EXPECT_EQ(filler->width, 0);
    EXPECT_EQ(text.GetGlyph(0x115F, 20), filler);
    EXPECT_EQ(log.Count("Failed create font texture!"), 1u) << "not asked again for every draw";

    // The filler adds no width but stays in the line's text, so splitting loses no characters.
    const std::u16string withFiller = std::u16string(1, u'\u115F') + GA;
    const auto lines = text.SplitLines(withFiller, 20, {0, 0, 100, 20});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, withFiller);
    EXPECT_EQ(lines[0].width, text.GetGlyph(GA, 20)->width);
}

TEST_F(TextTest, SplitLinesBreaksWhenTheNextCharacterWouldReachTheBoxWidth)
{
    // Sizes are looked up by measured width, so the line widths below are exact sums and do not
    // depend on how the font scales.
    const int32_t size30 = SizeWhere([](const TextureInfo& g) { return g.width; }, 30);
    const int32_t size50 = SizeWhere([](const TextureInfo& g) { return g.width; }, 50);
    ASSERT_GT(size30, 0);
    ASSERT_GT(size50, 0);
    const TarnView::Rect box{20, 0, 120, 100}; // 100 wide
    struct Case
    {
        int32_t size;
        std::u16string text;
        std::vector<int32_t> widths;
    };
    const std::u16string four(4, GA);
    // A line breaks once its width plus the next character is at least the box width. At 30 pixels
    // three characters make 90 and a fourth would make 120, giving 90 and 30; at 50 the second
    // would reach exactly 100 and moves down. Empty text still gives one line of width 0.
    for (const Case& c :
         {Case{size30, four, {90, 30}}, Case{size50, four.substr(0, 2), {50, 50}}, Case{size30, u"", {0}}})
    {
        const auto lines = text.SplitLines(c.text, c.size, box);
        std::vector<int32_t> widths;
        for (const auto& line : lines)
        {
            widths.push_back(line.width);
        }
        EXPECT_EQ(widths, c.widths) << "size " << c.size;
    }
    // The rule also applies to the first character: 0 + 30 reaches 20, so the still empty line is
    // closed and the character goes on the next one.
    const auto narrow = text.SplitLines(std::u16string(1, GA), size30, {0, 0, 20, 20});
    ASSERT_EQ(narrow.size(), 2u) << "a character wider than the box leaves an empty line before it";
    EXPECT_TRUE(narrow[0].text.empty());
    EXPECT_EQ(narrow[1].width, 30);
}

TEST_F(TextTest, BoxLinesAreCentredOnHalfTheBoxWidth)
{
    const int32_t size30 = SizeWhere([](const TextureInfo& g) { return g.width; }, 30);
    ASSERT_GT(size30, 0);
    const std::string two = Cp949("가나");
    const TarnView::Rect box{500, 500, 600, 600}; // 100 wide; its left and top place nothing
    const Platform::CapturedFrame boxed = FrameOf(
        [&] {
            text.DrawTextBox({10, 40}, size30, two, box, BLACK);
        });
    const Platform::CapturedFrame plain = FrameOf([&] { text.DrawText(two, {30, 40}, size30, BLACK); });
    // The second syllable has to be 30 wide as well, or the line would not be 60 pixels and the
    // plain text's x of 30 would be wrong.
    ASSERT_EQ(text.GetGlyph(u'\uB098', size30)->width, 30);
    EXPECT_EQ(boxed.pixels, plain.pixels) << "a 60-pixel line at 10 + 50 - 30 = 30";
}

TEST_F(TextTest, NextBoxLineStartsTheCellHeightAndATenthLower)
{
    const int32_t size = SizeWhere([](const TextureInfo& g) { return g.height; }, 20);
    ASSERT_GT(size, 0);
    const int32_t width = text.GetGlyph(GA, size)->width;
    const std::string two = Cp949("가가");
    // One character stays below width + 1, while two reach it, so each gets its own line.
    const TarnView::Rect box{0, 0, width + 1, 100}; // one character per line
    // Both halves are cut to integers separately, as the expected position needs: a width of 19
    // gives 50 + 10 - 9 = 51.
    const int32_t x = 50 + (width + 1) / 2 - width / 2;
    const Platform::CapturedFrame boxed = FrameOf([&] { text.DrawTextBox({50, 30}, size, two, box, BLACK); });
    const Platform::CapturedFrame plain = FrameOf(
        [&]
        {
            text.DrawText(Cp949("가"), {x, 30}, size, BLACK);
            text.DrawText(Cp949("가"), {x, 30 + 22}, size, BLACK);
        });
    EXPECT_EQ(boxed.pixels, plain.pixels) << "20 + ceil(20 * 0.1) = 22";
}

TEST_F(TextTest, GlyphsDrawAgainOnANewDevice)
{
    const std::string line = Cp949("한글 텍스트");
    auto draw = [&] { text.DrawText(line, {8, 8}, 20, BLACK); };
    // This frame fills the glyph cache, so the frame after the loss has to restore existing glyphs
    // and not merely create new ones.
    const Platform::CapturedFrame before = FrameOf(draw);
    headless.renderer.GetDevice()->SimulateLoss(false);
    headless.RunFrame();                                 // lost: skipped
    const Platform::CapturedFrame after = FrameOf(draw); // reset fails: new device, glyphs restored
    EXPECT_NE(InkColumns(after, 0, int(after.width)).first, -1);
    EXPECT_EQ(before.pixels, after.pixels);
}

TEST_F(TextTest, KoreanScreenshot)
{
    FrameOf(
        [&]
        {
            text.DrawText(Cp949("올베인: 한글 텍스트 렌더링"), {10, 10}, 20, BLACK);
            text.DrawText(Cp949("가나다라마바사 아자차카타파하"), {10, 40}, 16, 0xFF2040C0);
            // The sentence is meant to wrap in a 300-pixel box; the two lines above it cover plain
            // text at two sizes and in two colours.
            text.DrawTextBox({10, 80}, 20, Cp949("상자 안에서 가운데로 맞추어 줄을 바꾸는 긴 문장입니다."),
                             {0, 0, 300, 100}, 0xFFC02020);
        });
    TempFolder folder("text");
    ASSERT_TRUE(headless.renderer.SaveScreenshot(folder.File("korean.png")));
    EXPECT_NE(InkColumns(headless.LastFrame(), 0, int(headless.LastFrame().width)).first, -1);
}

TEST_F(TextTest, TextFromInsideTheOpenSpriteBatchJoinsItAndLeavesItOpen)
{
    bool drawn = false;
    bool stillOpen = false;
    // This callback runs while the renderer's sprite batch is open, unlike the onDraw that FrameOf
    // uses, so FrameOf cannot stand in here.
    mode->onDrawSprites = [&]
    {
        drawn = text.DrawText(Cp949("한글"), {10, 10}, 20, BLACK);
        // Has to be read inside the callback, since the batch is closed again by the time RunFrame
        // returns.
        stillOpen = headless.renderer.GetSpriteBatch()->IsOpen();
    };
    headless.RunFrame();
    mode->onDrawSprites = nullptr;
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(stillOpen) << "the renderer closes its own batch";
    EXPECT_FALSE(headless.renderer.GetSpriteBatch()->IsOpen());
    EXPECT_NE(InkColumns(headless.LastFrame(), 0, 100).first, -1);
}
