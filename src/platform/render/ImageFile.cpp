// Image files through SDL2_image, converted to ARGB8888 whatever their own format.
#include "platform/render/ImageFile.h"

#include "platform/system/System.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace Platform
{

namespace
{

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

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

bool Failed()
{
    const char* reason = IMG_GetError();
    lastError = reason != nullptr && *reason != '\0' ? reason : "unknown image error";
    return false;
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
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || SDL_HasColorKey(loaded.get());
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb)
    {
        return Failed();
    }
    out.width = uint32_t(argb->w);
    out.height = uint32_t(argb->h);
    out.sourceHasAlpha = hasAlpha;
    SDL_LockSurface(argb.get());
    CopyRows(*argb, out);
    SDL_UnlockSurface(argb.get());
    ApplyColorKey(colorKey, out);
    return true;
}

bool SavePng(const std::string& path, const ArgbImage& image)
{
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height)
    {
        return false;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), int(image.width), int(image.height), 32,
        int(image.width * sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
    {
        return false;
    }
    return IMG_SavePNG(surface.get(), ToOsPath(path).c_str()) == 0;
}

} // namespace Platform
