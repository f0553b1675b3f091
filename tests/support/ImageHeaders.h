// Image files made in a test, a few bytes each: the headers that declare a size, for the tests of
// what the readers refuse before they decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace TarnTest::ImageHeaders
{

inline void Big32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(value >> shift & 0xFF));
}

inline void Little16(std::string& out, uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8 & 0xFF));
}

inline void Little32(std::string& out, uint32_t value)
{
    Little16(out, value & 0xFFFF);
    Little16(out, value >> 16);
}

inline uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The signature and a header chunk with its checksum: what a decoder reads before it allocates.
inline std::string PngHeader(uint32_t width, uint32_t height)
{
    std::string chunk = "IHDR";
    Big32(chunk, width);
    Big32(chunk, height);
    chunk += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    Big32(png, 13);
    png += chunk;
    Big32(png, Crc32(chunk));
    return png;
}

// An uncompressed 32-bit TGA header and `pixels` texels of white.
inline std::string Tga(uint32_t width, uint32_t height, size_t pixels = 0)
{
    std::string tga(12, '\0');
    tga[2] = 2; // true colour
    Little16(tga, width);
    Little16(tga, height);
    tga += std::string("\x20\x28", 2); // 32 bits, rows top to bottom with 8 alpha bits
    return tga + std::string(pixels * 4, '\xFF');
}

inline std::string BmpHeader(uint32_t width, uint32_t height)
{
    std::string bmp = "BM";
    Little32(bmp, 0);
    Little32(bmp, 0);
    Little32(bmp, 54);
    Little32(bmp, 40);
    Little32(bmp, width);
    Little32(bmp, height);
    Little16(bmp, 1);
    Little16(bmp, 32);
    return bmp + std::string(24, '\0');
}

// A start of image, an application segment before the frame, and the frame's header.
inline std::string JpegHeader(uint32_t width, uint32_t height)
{
    std::string jpeg = "\xFF\xD8\xFF\xE0";
    jpeg += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    jpeg += "\xFF\xC0";
    jpeg += std::string("\x00\x11\x08", 3);
    jpeg.push_back(char(height >> 8));
    jpeg.push_back(char(height & 0xFF));
    jpeg.push_back(char(width >> 8));
    jpeg.push_back(char(width & 0xFF));
    return jpeg + std::string(10, '\0');
}

inline std::string GifHeader(uint32_t width, uint32_t height)
{
    std::string gif = "GIF89a";
    Little16(gif, width);
    Little16(gif, height);
    return gif + std::string(3, '\0');
}

} // namespace TarnTest::ImageHeaders
