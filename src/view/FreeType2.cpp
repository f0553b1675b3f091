// Text rendering: glyphs rasterised by the font layer into textures of the texture manager.
#include "view/FreeType2.h"

#include "core/Directory.h"
#include "core/Log.h"
#include "platform/font/FontFace.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"
#include "platform/system/System.h"
#include "view/DirectX.h"
#include "view/TextureManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace TarnView
{

namespace
{

constexpr const char* LOAD_FONT = "TarnView::FreeType2::LoadFont";

constexpr const char* CREATE_GLYPH = "TarnView::FreeType2::CreateGlyph";

// A glyph's cell is at most this many times the pixel size each way: wider than any script's
// widest character.
constexpr int32_t kGlyphCellEms = 4;

// Converted texts kept at most; past that the cache starts again (a screen of changing numbers
// must not grow it without end).
constexpr size_t kWideTextsKept = 256;

// Why a font file gave no face, after the line that says it did not. A file that is there
// and simply no font needs no more words.
void LogWhyNoFace(const std::string& path, int error)
{
    if (Tarn::Directory::Exists(path))
    {
        Tarn::LogError("%s [%s] is a folder, not a font file.", LOAD_FONT, path.c_str());
    }
    else if (!Tarn::Directory::FileExists(path))
    {
        Tarn::LogError("%s [%s] does not exist.", LOAD_FONT, path.c_str());
    }
    else if (error != Platform::FONT_ERROR_UNKNOWN_FORMAT)
    {
        Tarn::LogError("%s [%s] cannot be opened (FreeType error %d).", LOAD_FONT, path.c_str(), error);
    }
}

// Characters every font of the game must render: its texts are Korean with Latin letters and digits.
struct TestCharacter
{
    uint16_t codeUnit;
    const char* kind;
};
constexpr TestCharacter TEST_CHARACTERS[] = {{0xAC00, "Hangul syllable"}, {'A', "Latin letter"}};
constexpr int32_t TEST_SIZE = 16;

bool NeedsInk(uint16_t codeUnit)
{
    const bool hangulSyllable = codeUnit >= 0xAC00 && codeUnit <= 0xD7A3;
    const bool asciiLetterOrDigit = codeUnit < 0x80 && std::isalnum(codeUnit);
    return hangulSyllable || asciiLetterOrDigit;
}

bool HasInk(const Platform::GlyphBitmap& bitmap)
{
    return std::any_of(bitmap.coverage.begin(), bitmap.coverage.end(), [](uint8_t c) { return c != 0; });
}

// Opens the owner's sprite batch for a string, unless a caller has it open already (text drawn
// from inside the renderer's own batch): then the string joins that batch and leaves it open.
class BatchScope
{
public:
    explicit BatchScope(Platform::SpriteBatch& sprite)
        : sprite_(sprite), opened_(sprite.Begin(Platform::SPRITE_ALPHABLEND) == Platform::RENDER_OK)
    {
    }
    ~BatchScope()
    {
        if (opened_)
        {
            sprite_.End();
        }
    }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    Platform::SpriteBatch& sprite_;
    bool opened_;
};

} // namespace

FreeType2::FreeType2(DirectX* owner, std::unique_ptr<Platform::SpriteBatch>* spriteField)
    : spriteField_(spriteField), owner_(owner)
{
}

FreeType2::~FreeType2() = default;

bool FreeType2::LoadFont(const std::string& path)
{
    if (Platform::FontLibrary::Create(library_) != Platform::FONT_OK)
    {
        Tarn::LogError("%s, FT_Init_FreeType() Failed %s", LOAD_FONT, path.c_str());
        return false;
    }
    face_.reset();
    fontPath_ = path;
    failedSizes_.clear();
    const int error = Platform::FontFace::Open(*library_, path, 0, face_);
    if (error == Platform::FONT_ERROR_UNKNOWN_FORMAT)
    {
        Tarn::LogError("%s, FT_New_Face() Failed %s", LOAD_FONT, path.c_str());
        LogWhyNoFace(path, error);
        return false;
    }
    if (!face_)
    {
        Tarn::LogError("%s, m_Face is NULL %s", LOAD_FONT, path.c_str());
        LogWhyNoFace(path, error);
        return false;
    }
    CheckFont();
    return true;
}

// A damaged file (a font cut short, say) can open and still render nothing, which would leave
// every text invisible without a word: try the kinds of characters the game draws.
void FreeType2::CheckFont()
{
    for (const TestCharacter& test : TEST_CHARACTERS)
    {
        GlyphCell cell;
        bool rendered = false;
        const std::string problem = GlyphProblem(test.codeUnit, TEST_SIZE, cell, rendered);
        if (!problem.empty())
        {
            Tarn::LogError("%s [%s] the %s U+%04X %s: texts in this font will not show.", LOAD_FONT,
                           fontPath_.c_str(), test.kind, unsigned(test.codeUnit), problem.c_str());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------------------------

const TextureInfo* FreeType2::GetGlyph(uint16_t codeUnit, int32_t size)
{
    const GlyphKey key{codeUnit, size};
    auto found = glyphCache_.find(key);
    if (found == glyphCache_.end())
    {
        CreateGlyph(codeUnit, size);
        found = glyphCache_.find(key);
    }
    return found != glyphCache_.end() ? found->second : nullptr;
}

int FreeType2::RenderGlyph(uint16_t codeUnit, int32_t size, GlyphCell& cell)
{
    int error = face_->SetPixelSizes(uint32_t(size), uint32_t(size));
    if (error == Platform::FONT_OK)
    {
        error = face_->LoadAndRender(codeUnit);
    }
    if (error != Platform::FONT_OK)
    {
        return error;
    }
    const Platform::GlyphMetrics m = face_->Metrics();
    // A font's advances are its own to declare, up to thousands of ems: the cell is bounded by the
    // pixel size, or one glyph's texture would take gigabytes.
    const int32_t most = kGlyphCellEms * size;
    const int32_t vertAdvance = std::clamp(m.vertAdvance, 0, most << 6);
    cell.top = (vertAdvance - vertAdvance / 6 - m.horiBearingY) >> 6;
    cell.width = std::clamp(m.horiAdvance >> 6, 0, most);
    cell.height = std::clamp(cell.top + (m.height >> 6), 0, most);
    cell.left = m.horiBearingX >> 6;
    cell.rows = m.height >> 6;
    cell.columns = m.width >> 6;
    return Platform::FONT_OK;
}

// Empty when the glyph rendered as it should, else what went wrong. A cut-short font renders
// every glyph without an error, but blank: a letter, a digit or a Hangul syllable always has ink.
std::string FreeType2::GlyphProblem(uint16_t codeUnit, int32_t size, GlyphCell& cell, bool& rendered)
{
    const int error = RenderGlyph(codeUnit, size, cell);
    rendered = error == Platform::FONT_OK;
    if (!rendered)
    {
        return "cannot be rendered (FreeType error " + std::to_string(error) + ")";
    }
    if (NeedsInk(codeUnit) && !HasInk(face_->Bitmap()))
    {
        return "renders blank (the font file is damaged or cut short)";
    }
    return {};
}

// Once per font and size: a damaged font fails glyph after glyph.
void FreeType2::ReportGlyphProblem(uint16_t codeUnit, int32_t size, const std::string& problem)
{
    if (!failedSizes_.insert(size).second)
    {
        return;
    }
    Tarn::LogError("%s [%s] size [%d]: U+%04X %s; characters that fail at this size are drawn as nothing.",
                   CREATE_GLYPH, fontPath_.c_str(), size, unsigned(codeUnit), problem.c_str());
}

void FreeType2::CreateGlyph(uint16_t codeUnit, int32_t size)
{
    if (!face_ || size <= 0)
    {
        return;
    }
    const GlyphKey key{codeUnit, size};
    GlyphCell cell;
    bool rendered = false;
    if (const std::string problem = GlyphProblem(codeUnit, size, cell, rendered); !problem.empty())
    {
        ReportGlyphProblem(codeUnit, size, problem);
        if (!rendered)
        {
            CacheBlankGlyph(key, GlyphCell{});
            return;
        }
    }
    TextureInfo* record = owner_->GetTextureManager()->CreateBlank(cell.width, cell.height);
    if (record == nullptr)
    {
        Tarn::LogError("Failed create font texture!");
        CacheBlankGlyph(key, cell);
        return;
    }
    if (!PaintGlyph(*record, cell))
    {
        Tarn::LogError("Failed create font surface!");
        CacheBlankGlyph(key, cell);
        return;
    }
    glyphCache_[key] = record;
}

// The glyph is still drawn (as nothing) and still advances the pen; asking the device again
// every frame would not make it any more drawable.
void FreeType2::CacheBlankGlyph(const GlyphKey& key, const GlyphCell& cell)
{
    TextureInfo& blank = blankGlyphs_.emplace_back();
    blank.width = std::max(cell.width, 0);
    blank.height = std::max(cell.height, 0);
    glyphCache_[key] = &blank;
}

// Writes the rendered coverage as white texels with the coverage as alpha. Coverage that falls
// outside the cell (a negative bearing, a glyph wider than its advance) is cut off.
bool FreeType2::PaintGlyph(TextureInfo& record, const GlyphCell& cell)
{
    if (!record.texture)
    {
        return false;
    }
    std::unique_ptr<Platform::TextureSurface> surface = record.texture->GetSurfaceLevel(0);
    if (!surface)
    {
        return false;
    }
    const Platform::GlyphBitmap bitmap = face_->Bitmap();
    const int32_t rows = std::min(cell.rows, int32_t(bitmap.rows));
    const int32_t columns = std::min(cell.columns, int32_t(bitmap.width));
    const int32_t textureWidth = int32_t(surface->Width());
    const int32_t textureHeight = int32_t(surface->Height());
    Platform::LockedRect locked;
    if (surface->LockRect(locked, Platform::LOCK_DISCARD) != Platform::RENDER_OK)
    {
        return false;
    }
    auto* bits = static_cast<uint8_t*>(locked.bits);
    for (int32_t r = 0; r < rows; ++r)
    {
        const int32_t y = cell.top + r;
        if (y < 0 || y >= textureHeight)
        {
            continue;
        }
        auto* line = reinterpret_cast<uint32_t*>(bits + ptrdiff_t(y) * locked.pitch);
        for (int32_t c = 0; c < columns; ++c)
        {
            const int32_t x = cell.left + c;
            const uint8_t coverage = bitmap.At(uint32_t(r), uint32_t(c));
            if (coverage != 0 && x >= 0 && x < textureWidth)
            {
                line[x] = uint32_t(coverage) << 24 | 0xFFFFFFu;
            }
        }
    }
    surface->UnlockRect();
    return true;
}

void FreeType2::ClearCache()
{
    glyphCache_.clear();
}

void FreeType2::RestoreGlyphs()
{
    if (!face_)
    {
        return;
    }
    for (auto& [key, record] : glyphCache_)
    {
        GlyphCell cell;
        if (record->texture && RenderGlyph(key.first, key.second, cell) == Platform::FONT_OK)
        {
            PaintGlyph(*record, cell);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

const std::u16string& FreeType2::ToWide(const std::string& text)
{
    const uint32_t codePage = Platform::GetAnsiCodePage();
    if (codePage != wideTextsCodePage_ || wideTexts_.size() >= kWideTextsKept)
    {
        wideTexts_.clear();
        wideTextsCodePage_ = codePage;
    }
    auto found = wideTexts_.find(text);
    if (found == wideTexts_.end())
    {
        found = wideTexts_.emplace(text, Platform::MultiByteToWide(codePage, text).text).first;
    }
    return found->second;
}

void FreeType2::DrawLine(Platform::SpriteBatch& sprite, std::u16string_view line, int32_t x, int32_t y,
                         int32_t size, uint32_t color)
{
    for (char16_t unit : line)
    {
        const TextureInfo* glyph = GetGlyph(uint16_t(unit), size);
        if (glyph == nullptr)
        {
            continue;
        }
        if (glyph->texture)
        {
            const Platform::Vector3 at{float(x), float(y), 0.0f};
            sprite.Draw(glyph->texture.get(), nullptr, nullptr, &at, color);
        }
        x += glyph->width;
    }
}

bool FreeType2::DrawText(const std::string& text, const Point& position, int32_t size, uint32_t color)
{
    Platform::SpriteBatch* sprite = spriteField_ ? spriteField_->get() : nullptr;
    if (text.empty() || !face_ || sprite == nullptr)
    {
        return false;
    }
    BatchScope batch(*sprite);
    DrawLine(*sprite, ToWide(text), position.x, position.y, size, color);
    return true;
}

std::vector<FreeType2::Line> FreeType2::SplitLines(std::u16string_view text, int32_t size, const Rect& box)
{
    const int32_t boxWidth = box.right - box.left;
    std::vector<Line> lines(1);
    for (char16_t unit : text)
    {
        const TextureInfo* glyph = GetGlyph(uint16_t(unit), size);
        const int32_t width = glyph ? glyph->width : 0;
        if (boxWidth <= lines.back().width + width)
        {
            lines.emplace_back();
        }
        lines.back().text.push_back(unit);
        lines.back().width += width;
    }
    return lines;
}

bool FreeType2::DrawTextBox(const Point& position, int32_t size, const std::string& text, const Rect& box,
                            uint32_t color)
{
    Platform::SpriteBatch* sprite = spriteField_ ? spriteField_->get() : nullptr;
    if (text.empty() || !face_ || sprite == nullptr)
    {
        return false;
    }
    BatchScope batch(*sprite);
    const int32_t boxWidth = box.right - box.left;
    int32_t y = position.y;
    for (const Line& line : SplitLines(ToWide(text), size, box))
    {
        if (line.text.empty())
        {
            continue;
        }
        DrawLine(*sprite, line.text, position.x + boxWidth / 2 - line.width / 2, y, size, color);
        const TextureInfo* last = GetGlyph(uint16_t(line.text.back()), size);
        const int32_t height = last ? last->height : 0;
        y += height + int32_t(std::ceil(float(height) * 0.1f));
    }
    return true;
}

} // namespace TarnView
