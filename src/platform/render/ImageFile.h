// Image files as 32-bit ARGB texels: reading PNG, BMP, JPG, TGA (and what else SDL2_image reads)
// with a colour key, and writing PNG.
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

// Reads an image file (ANSI path). Texels exactly equal to a non-zero `colorKey` become transparent
// black (0x00000000); an image without alpha reads as opaque. False when the file cannot be read.
bool LoadArgbImage(const std::string& path, uint32_t colorKey, ArgbImage& out);

// Why the calling thread's last LoadArgbImage failed, in the image library's words; empty after
// one that succeeded.
const std::string& LastImageError();

// Writes the image as PNG (ANSI path), alpha included. False on failure.
bool SavePng(const std::string& path, const ArgbImage& image);

} // namespace Platform
