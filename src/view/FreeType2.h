// FreeType2: strings of the game's texts drawn with one TrueType font. Each character is rendered
// once per pixel size into a texture of its own, cached by (code unit, size), and drawn through
// the renderer's sprite batch.
#pragma once

#include "view/ViewTypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform
{
class FontFace;
class FontLibrary;
class SpriteBatch;
} // namespace Platform

namespace TarnView
{

class DirectX;
struct TextureInfo;

class FreeType2
{
public:
    // `spriteField` is the owner's sprite-batch field, read at each draw so that a recreated
    // batch is picked up.
    FreeType2(DirectX* owner, std::unique_ptr<Platform::SpriteBatch>* spriteField);
    ~FreeType2();
    FreeType2(const FreeType2&) = delete;
    FreeType2& operator=(const FreeType2&) = delete;

    bool LoadFont(const std::string& path);
    bool HasFont() const { return face_ != nullptr; }

    // One line of ANSI text, left-aligned at `position`. False for an empty text or without a font.
    bool DrawText(const std::string& text, const Point& position, int32_t size, uint32_t color);
    // Wrapped into lines narrower than the box, each centred on position.x + half the box width.
    bool DrawTextBox(const Point& position, int32_t size, const std::string& text, const Rect& box,
                     uint32_t color);

    // The cached glyph, made on first need. A glyph whose texture cannot be made is cached as a
    // record without texture (drawn as nothing). Null only without a font.
    const TextureInfo* GetGlyph(uint16_t codeUnit, int32_t size);
    void CreateGlyph(uint16_t codeUnit, int32_t size);

    // One line of a text box and its width in pixels.
    struct Line
    {
        std::u16string text;
        int32_t width = 0;
    };
    std::vector<Line> SplitLines(std::u16string_view text, int32_t size, const Rect& box);

    // Forgets the glyphs; their textures stay with the texture manager, which owns them.
    void ClearCache();
    // After the renderer recreated its device the glyph textures come back blank: render each
    // cached glyph into its texture again.
    void RestoreGlyphs();

    size_t CachedGlyphCount() const { return glyphCache_.size(); }

private:
    using GlyphKey = std::pair<uint16_t, int32_t>; // code unit, then pixel size
    struct GlyphKeyHash
    {
        size_t operator()(const GlyphKey& key) const
        {
            return std::hash<uint64_t>()(uint64_t(uint32_t(key.second)) << 16 | key.first);
        }
    };

    // Where the rendered bitmap goes in the glyph's cell, all in whole pixels.
    struct GlyphCell
    {
        int32_t top = 0; // the baseline lies five sixths of the vertical advance down the cell
        int32_t left = 0;
        int32_t width = 0; // the advance
        int32_t height = 0;
        int32_t rows = 0;
        int32_t columns = 0;
    };

    // FONT_OK and the glyph's cell, or the font layer's error for a glyph it cannot render.
    int RenderGlyph(uint16_t codeUnit, int32_t size, GlyphCell& cell);
    std::string GlyphProblem(uint16_t codeUnit, int32_t size, GlyphCell& cell, bool& rendered);
    void CheckFont();
    void ReportGlyphProblem(uint16_t codeUnit, int32_t size, const std::string& problem);
    bool PaintGlyph(TextureInfo& record, const GlyphCell& cell);
    void CacheBlankGlyph(const GlyphKey& key, const GlyphCell& cell);
    void DrawLine(Platform::SpriteBatch& sprite, std::u16string_view line, int32_t x, int32_t y, int32_t size,
                  uint32_t color);
    const std::u16string& ToWide(const std::string& text);

    std::string fontPath_;
    std::set<int32_t> failedSizes_; // sizes at which a glyph failed, each said once per font
    std::unique_ptr<Platform::FontLibrary> library_;
    std::unique_ptr<Platform::FontFace> face_;
    std::unique_ptr<Platform::SpriteBatch>* spriteField_;
    std::unordered_map<GlyphKey, TextureInfo*, GlyphKeyHash> glyphCache_;
    // The texts drawn lately, converted for the code page they were converted from: a screen draws
    // the same strings frame after frame.
    std::unordered_map<std::string, std::u16string> wideTexts_;
    uint32_t wideTextsCodePage_ = 0;
    std::deque<TextureInfo> blankGlyphs_; // glyphs without a texture, kept so they are not retried
    DirectX* owner_;
};

} // namespace TarnView
