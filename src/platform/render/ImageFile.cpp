// Image files through SDL2_image, converted to ARGB8888 whatever their own format.
#include "platform/render/ImageFile.h"

#include "platform/system/Files.h"
#include "platform/system/System.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace Platform
{

namespace
{

// Reads image files into plain ARGB arrays and writes such arrays as PNG, with SDL surfaces held
// in owning pointers in between. Loading converts the surface, copies its rows without padding and
// then applies the colour key; a failure leaves its reason in a per-thread string. Saving wraps
// the caller's pixels in a surface, encodes it into a string through a hand-made SDL stream, and
// touches the disk only when the encoding has succeeded.
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Expects out.width and out.height to be set and the surface to hold 4-byte texels. Rows are
// copied singly because the pitch, counted in bytes, may be larger than the row's texels.
void CopyRows(const SDL_Surface& surface, ArgbImage& out)
{
    out.pixels.resize(size_t(out.width) * out.height);
    const auto* bytes = static_cast<const uint8_t*>(surface.pixels);
    for (uint32_t y = 0; y < out.height; ++y)
    {
        std::memcpy(&out.pixels[size_t(y) * out.width], bytes + size_t(y) * surface.pitch,
                    out.width * sizeof(uint32_t));
    }
}

// All four channels must match, so a key of 0xFFFF00FF leaves 0x80FF00FF alone. Zero turns keying
// off.
void ApplyColorKey(uint32_t colorKey, ArgbImage& image)
{
    if (colorKey == 0)
    {
        return;
    }
    for (uint32_t& texel : image.pixels)
    {
        if (texel == colorKey)
        {
            texel = 0;
        }
    }
}

thread_local std::string lastError;

// Returns false so that a caller can record the reason and leave in one statement.
bool Failed()
{
    const char* reason = IMG_GetError();
    lastError = reason != nullptr && *reason != '\0' ? reason : "unknown image error";
    return false;
}

// IMG_SavePNG does not check the closing of its file, so a write that fails there (a full disk)
// would pass unseen: the image is encoded into memory, then written with every step checked.
size_t SDLCALL AppendToString(SDL_RWops* context, const void* data, size_t size, size_t count)
{
    static_cast<std::string*>(context->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // Like fwrite, the callback reports whole items, not bytes.
    return count;
}

Sint64 SDLCALL TellOfString(SDL_RWops* context, Sint64 offset, int whence)
{
    const auto size = Sint64(static_cast<std::string*>(context->hidden.unknown.data1)->size());
    return offset == 0 && whence != RW_SEEK_SET ? size : -1; // only where it stands: at the end
}

Sint64 SDLCALL SizeOfString(SDL_RWops* context)
{
    return Sint64(static_cast<std::string*>(context->hidden.unknown.data1)->size());
}

size_t SDLCALL ReadNothing(SDL_RWops*, void*, size_t, size_t)
{
    return 0;
}

// Frees the stream structure alone; the string behind it belongs to SavePng.
int SDLCALL FreeStringWriter(SDL_RWops* context)
{
    SDL_FreeRW(context);
    return 0;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = OpenFile(path, "wb");
    if (!file)
    {
        return false;
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // fclose stands first so that the file is closed even after a failed write, and its own result
    // counts, since buffered data can still fail there.
    return std::fclose(file) == 0 && written;
}

} // namespace

const std::string& LastImageError()
{
    return lastError;
}

bool LoadArgbImage(const std::string& path, uint32_t colorKey, ArgbImage& out)
{
    lastError.clear();
    SurfacePtr loaded(IMG_Load(ToOsPath(path).c_str()));
    if (!loaded)
    {
        return Failed();
    }
    // Asked of the loaded surface, because after the conversion every surface has an alpha
    // channel. The colorKey argument has no part in it.
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || SDL_HasColorKey(loaded.get());
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb)
    {
        return Failed();
    }
    out.width = uint32_t(argb->w);
    out.height = uint32_t(argb->h);
    out.sourceHasAlpha = hasAlpha;
    // SDL requires the lock before the pixels of some surfaces may be read.
    SDL_LockSurface(argb.get());
    CopyRows(*argb, out);
    SDL_UnlockSurface(argb.get());
    ApplyColorKey(colorKey, out);
    return true;
}

bool SavePng(const std::string& path, const ArgbImage& image)
{
    // The surface below trusts these dimensions, so the array must hold exactly that many texels.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height)
    {
        return false;
    }
    // The surface borrows the pixels without copying them, and the image must stay alive until it
    // is encoded. The const_cast only satisfies SDL's signature; the surface is just read.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), int(image.width), int(image.height), 32,
        int(image.width * sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
    {
        return false;
    }
    std::string png;
    SDL_RWops* memory = SDL_AllocRW();
    if (!memory)
    {
        return false;
    }
    memory->hidden.unknown.data1 = &png;
    memory->write = AppendToString;
    memory->seek = TellOfString;
    memory->size = SizeOfString;
    memory->read = ReadNothing;
    memory->close = FreeStringWriter;
    // The 1 hands over the stream: SDL_image closes it, which runs FreeStringWriter, so it is not
    // freed here.
    if (IMG_SavePNG_RW(surface.get(), memory, 1) != 0)
    {
        return false;
    }
    return WriteWholeFile(path, png);
}

} // namespace Platform
