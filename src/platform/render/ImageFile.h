// Image files as 32-bit ARGB texels: reading PNG, BMP, JPG, TGA, GIF and QOI with a colour key,
// within stated limits of size, and writing PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{

struct ArgbImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels; // rows top to bottom, 0xAARRGGBB
    bool sourceHasAlpha = false;

    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// What an image may declare before it is decoded: a side the renderer takes as one texture, and a
// budget of texels (four bytes each, held a few times over while the file becomes a texture).
constexpr uint32_t MAX_IMAGE_SIDE = 16384;
constexpr uint64_t MAX_IMAGE_TEXELS = uint64_t(8192) * 8192;

// Reads an image file (ANSI path): PNG, JPEG, BMP, GIF, QOI, or TGA by its name, whose declared
// size is checked against the limits above before anything is decoded. Texels exactly equal to a
// non-zero `colorKey` become transparent black (0x00000000); an image without alpha reads as
// opaque. False when the file cannot be read, is of another kind, or is empty or too large.
bool LoadArgbImage(const std::string& path, uint32_t colorKey, ArgbImage& out);

// Why the calling thread's last LoadArgbImage failed, in the image library's words; empty after
// one that succeeded.
const std::string& LastImageError();

// Writes the image as PNG (ANSI path), alpha included. False on failure.
bool SavePng(const std::string& path, const ArgbImage& image);

} // namespace Platform
