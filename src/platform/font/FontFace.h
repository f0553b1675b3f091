// TrueType fonts over FreeType: the library, a face at a pixel size, and one character at a time
// rendered into an 8-bit coverage bitmap with its metrics. Error numbers are FreeType's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

constexpr int FONT_OK = 0;
constexpr int FONT_ERROR_CANNOT_OPEN = 0x01;
constexpr int FONT_ERROR_UNKNOWN_FORMAT = 0x02;
constexpr int FONT_ERROR_INVALID_ARGUMENT = 0x06;

// All values in 26.6 fixed point (1/64 pixel).
struct GlyphMetrics
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t horiBearingX = 0;
    int32_t horiBearingY = 0;
    int32_t horiAdvance = 0;
    int32_t vertBearingX = 0;
    int32_t vertBearingY = 0;
    int32_t vertAdvance = 0;
};

// Coverage 0 (none) to 255 (full), `width` bytes per row.
struct GlyphBitmap
{
    uint32_t rows = 0;
    uint32_t width = 0;
    std::vector<uint8_t> coverage;

    uint8_t At(uint32_t row, uint32_t column) const { return coverage[size_t(row) * width + column]; }
};

namespace Detail
{
struct FontLibraryState;
}

class FontLibrary
{
public:
    // FONT_OK and a library, or FreeType's error.
    static int Create(std::unique_ptr<FontLibrary>& out);
    ~FontLibrary();

private:
    friend class FontFace;
    explicit FontLibrary(std::shared_ptr<Detail::FontLibraryState> state);
    std::shared_ptr<Detail::FontLibraryState> state_;
};

class FontFace
{
public:
    // Opens face `index` of a font file (ANSI path). FONT_OK and a face, or FreeType's error
    // (FONT_ERROR_UNKNOWN_FORMAT for a file that is no font). The face keeps the library alive.
    static int Open(const FontLibrary& library, const std::string& path, int32_t index,
                    std::unique_ptr<FontFace>& out);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int SetPixelSizes(uint32_t width, uint32_t height);
    // Loads the character of that Unicode code point and renders it; the metrics and the bitmap
    // below describe it until the next call.
    int LoadAndRender(uint32_t codePoint);
    // Whether the face maps that code point to a glyph of its own (the others draw nothing).
    bool HasGlyph(uint32_t codePoint) const;
    GlyphMetrics Metrics() const;
    GlyphBitmap Bitmap() const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace Platform
