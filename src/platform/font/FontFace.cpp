// FreeType behind the font interface: FreeType's types never leave this file.
#include "platform/font/FontFace.h"

#include "platform/system/Files.h"
#include "platform/system/System.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace Platform
{

namespace Detail
{

// Opens fonts through FreeType and hands out glyph metrics and coverage bitmaps. FontLibrary and
// each open FontFace share ownership of this state, so FreeType is shut down only after the last
// of them is gone, in whatever order they are destroyed. A face is opened, given a pixel size, and
// asked to load a character; metrics and bitmap are then read from that face's glyph slot.
struct FontLibraryState
{
    FT_Library library = nullptr;
    ~FontLibraryState()
    {
        if (library)
        {
            FT_Done_FreeType(library);
        }
    }
};

} // namespace Detail

int FontLibrary::Create(std::unique_ptr<FontLibrary>& out)
{
    auto state = std::make_shared<Detail::FontLibraryState>();
    const FT_Error error = FT_Init_FreeType(&state->library);
    if (error != 0)
    {
        // Keeps the destructor from shutting down a library that was never set up.
        state->library = nullptr;
        return error;
    }
    out.reset(new FontLibrary(std::move(state)));
    return FONT_OK;
}

FontLibrary::FontLibrary(std::shared_ptr<Detail::FontLibraryState> state) : state_(std::move(state)) {}

FontLibrary::~FontLibrary() = default;

namespace
{

// A folder opens on POSIX and reads as no font; Windows does not open it. One answer for both.
bool IsFolder(const std::string& path)
{
    FileStatus status;
    return GetFileStatus(path, status) && status.isDirectory;
}

} // namespace

// The destructor's body runs before the members are destroyed, so the face is closed while its
// library still exists.
struct FontFace::Impl
{
    std::shared_ptr<Detail::FontLibraryState> library;
    FT_Face face = nullptr;
    ~Impl()
    {
        if (face)
        {
            FT_Done_Face(face);
        }
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FontFace::~FontFace() = default;

int FontFace::Open(const FontLibrary& library, const std::string& path, int32_t index,
                   std::unique_ptr<FontFace>& out)
{
    auto impl = std::make_unique<Impl>();
    impl->library = library.state_;
    const FT_Error error = FT_New_Face(library.state_->library, ToOsPath(path).c_str(), index, &impl->face);
    if (error != 0)
    {
        impl->face = nullptr;
        return error == FT_Err_Cannot_Open_Resource && IsFolder(path) ? FONT_ERROR_UNKNOWN_FORMAT : error;
    }
    out.reset(new FontFace(std::move(impl)));
    return FONT_OK;
}

int FontFace::SetPixelSizes(uint32_t width, uint32_t height)
{
    return FT_Set_Pixel_Sizes(impl_->face, width, height);
}

// Replaces what the face's glyph slot held, so Metrics and Bitmap describe the latest load. A
// character the font lacks loads the missing-glyph shape; HasGlyph tells the two apart.
int FontFace::LoadAndRender(uint32_t codePoint)
{
    return FT_Load_Char(impl_->face, codePoint, FT_LOAD_RENDER);
}

bool FontFace::HasGlyph(uint32_t codePoint) const
{
    return FT_Get_Char_Index(impl_->face, codePoint) != 0;
}

// FreeType gives these in 1/64 pixel: 640 is 10 pixels.
GlyphMetrics FontFace::Metrics() const
{
    const FT_Glyph_Metrics& m = impl_->face->glyph->metrics;
    return GlyphMetrics{int32_t(m.width),        int32_t(m.height),      int32_t(m.horiBearingX),
                        int32_t(m.horiBearingY), int32_t(m.horiAdvance), int32_t(m.vertBearingX),
                        int32_t(m.vertBearingY), int32_t(m.vertAdvance)};
}

// Copies the slot into one byte per pixel, rows packed without padding, so the result outlives the
// next load.
GlyphBitmap FontFace::Bitmap() const
{
    const FT_Bitmap& source = impl_->face->glyph->bitmap;
    GlyphBitmap out;
    out.rows = source.rows;
    out.width = source.width;
    out.coverage.resize(size_t(out.rows) * out.width);
    for (uint32_t row = 0; row < out.rows; ++row)
    {
        // Rows are pitch bytes apart, which can be more than the width needs.
        const unsigned char* line = source.buffer + ptrdiff_t(row) * source.pitch;
        for (uint32_t column = 0; column < out.width; ++column)
        {
            uint8_t value = 0;
            if (source.pixel_mode == FT_PIXEL_MODE_MONO)
            {
                // Eight pixels to a byte, leftmost in the highest bit: column 10 is byte 1, mask
                // 0x20.
                value = (line[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
            }
            else if (source.pixel_mode == FT_PIXEL_MODE_GRAY)
            {
                value = line[column];
            }
            out.coverage[size_t(row) * out.width + column] = value;
        }
    }
    return out;
}

} // namespace Platform
