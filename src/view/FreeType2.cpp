// Text rendering: glyphs rasterised by the font layer into textures of the texture manager.
#include "view/FreeType2.h"

#include "log/Logger.h"
#include "platform/font/FontFace.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"
#include "platform/system/System.h"
#include "view/DirectX.h"
#include "view/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace TarnView
{

namespace
{

constexpr const char* LOAD_FONT = "TarnView::FreeType2::LoadFont";

void LogLoadFailure(const char* format, const std::string& path)
{
    Tarn::Log(Tarn::TarnLogger::Instance(), Tarn::LOG_ERROR, "ERROR", format, LOAD_FONT, path.c_str());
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
        LogLoadFailure("%s, FT_Init_FreeType() Failed %s", path);
        return false;
    }
    face_.reset();
    const int error = Platform::FontFace::Open(*library_, path, 0, face_);
    if (error == Platform::FONT_ERROR_UNKNOWN_FORMAT)
    {
        LogLoadFailure("%s, FT_New_Face() Failed %s", path);
        return false;
    }
    if (!face_)
    {
        LogLoadFailure("%s, m_Face is NULL %s", path);
        return false;
    }
    return true;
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

FreeType2::GlyphCell FreeType2::RenderGlyph(uint16_t codeUnit, int32_t size)
{
    face_->SetPixelSizes(uint32_t(size), uint32_t(size));
    face_->LoadAndRender(codeUnit);
    const Platform::GlyphMetrics m = face_->Metrics();
    GlyphCell cell;
    cell.top = (m.vertAdvance - m.vertAdvance / 6 - m.horiBearingY) >> 6;
    cell.width = m.horiAdvance >> 6;
    cell.height = cell.top + (m.height >> 6);
    cell.left = m.horiBearingX >> 6;
    cell.rows = m.height >> 6;
    cell.columns = m.width >> 6;
    return cell;
}

void FreeType2::CreateGlyph(uint16_t codeUnit, int32_t size)
{
    if (!face_ || size <= 0)
    {
        return;
    }
    const GlyphKey key{codeUnit, size};
    const GlyphCell cell = RenderGlyph(codeUnit, size);
    TextureInfo* record = owner_->GetTextureManager()->CreateBlank(cell.width, cell.height);
    if (record == nullptr)
    {
        Tarn::Log(Tarn::TarnLogger::Instance(), Tarn::LOG_ERROR, "ERROR", "Failed create font texture!");
        CacheBlankGlyph(key, cell);
        return;
    }
    if (!PaintGlyph(*record, cell))
    {
        Tarn::Log(Tarn::TarnLogger::Instance(), Tarn::LOG_ERROR, "ERROR", "Failed create font surface!");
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
        if (record->texture)
        {
            PaintGlyph(*record, RenderGlyph(key.first, key.second));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

std::u16string FreeType2::ToWide(const std::string& text) const
{
    return Platform::MultiByteToWide(Platform::GetAnsiCodePage(), text).text;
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
