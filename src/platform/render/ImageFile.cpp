// Image files through SDL2_image, converted to ARGB8888 whatever their own format.
#include "platform/render/ImageFile.h"

#include "platform/system/Files.h"
#include "platform/system/System.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Platform
{

namespace
{

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Expects `out.width` and `out.height` set and a surface of four bytes a texel. Rows go one at a
// time because the surface's pitch may include padding, while `out.pixels` is packed.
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

// Zero means no key. The comparison takes in the alpha byte, so 0xFFFF00FF clears opaque magenta
// but 0x00FF00FF leaves it alone.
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

// Copies the library's text, which a later call may replace. It returns false so that a caller can
// record the reason and fail in one statement.
bool Failed()
{
    const char* reason = IMG_GetError();
    lastError = reason != nullptr && *reason != '\0' ? reason : "unknown image error";
    return false;
}

bool Refused(const std::string& reason)
{
    lastError = reason;
    return false;
}

struct RWopsDeleter
{
    void operator()(SDL_RWops* file) const { SDL_RWclose(file); }
};
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsDeleter>;

// ---------------------------------------------------------------------------------------------
// Declared sizes: read from each kind's header, so that a file is judged before its decoder
// allocates what it declares (a small file can declare gigabytes).
// ---------------------------------------------------------------------------------------------

using Decoder = SDL_Surface* (*)(SDL_RWops*);

struct Declared
{
    const char* kind = nullptr;
    Decoder decode = nullptr;
    uint64_t width = 0;
    uint64_t height = 0;
};

// A short read counts as failure, so `into` may be used in full only after true.
bool ReadAt(SDL_RWops* file, Sint64 offset, uint8_t* into, size_t count)
{
    return SDL_RWseek(file, offset, RW_SEEK_SET) == offset && SDL_RWread(file, into, 1, count) == count;
}

uint32_t Big16(const uint8_t* at)
{
    return uint32_t(at[0]) << 8 | at[1];
}

// Most significant byte first: 00 00 01 00 gives 256. Little32 reads the same bytes as 65536.
uint32_t Big32(const uint8_t* at)
{
    return Big16(at) << 16 | Big16(at + 2);
}

uint32_t Little16(const uint8_t* at)
{
    return uint32_t(at[1]) << 8 | at[0];
}

uint32_t Little32(const uint8_t* at)
{
    return Little16(at + 2) << 16 | Little16(at);
}

// JPEG keeps its size in the start-of-frame segment, after any number of other segments.
bool ReadJpegSize(SDL_RWops* file, Declared& out)
{
    // The first segment follows the two bytes FF D8 that ReadDeclared has matched.
    Sint64 at = 2;
    uint8_t segment[9];
    while (ReadAt(file, at, segment, 4) && segment[0] == 0xFF)
    {
        const uint8_t marker = segment[1];
        // C0 to CF are the start-of-frame markers, except C4 (Huffman tables), C8 (reserved) and
        // CC (arithmetic coding conditioning), which carry no size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            // Reads the segment again from its marker, now nine bytes: marker, length, one byte of
            // precision, then height at 5 and width at 7. Height comes first.
            if (!ReadAt(file, at, segment, sizeof segment))
            {
                return false;
            }
            out.height = Big16(segment + 5);
            out.width = Big16(segment + 7);
            return true;
        }
        // The length counts its own two bytes but not the marker's. A segment at 2 with length 16
        // puts the next one at 20. Even a length of 0 moves on by two, so the walk ends at the
        // latest with the file.
        at += 2 + Big16(segment + 2);
    }
    return false;
}

bool ReadBmpSize(const uint8_t* header, Declared& out)
{
    // A header size of 12 marks the old BMP core header, whose width and height are 16 bits each;
    // the later headers hold signed 32-bit ones.
    if (Little32(header + 14) == 12)
    {
        out.width = Little16(header + 18);
        out.height = Little16(header + 20);
        return true;
    }
    const int32_t height = int32_t(Little32(header + 22)); // negative for rows top to bottom
    // Widened to 64 bits before `abs`, since the lowest 32-bit value has no positive counterpart:
    // 0x80000000 becomes 2147483648, which SizeProblem then refuses.
    out.width = uint32_t(std::abs(int64_t(int32_t(Little32(header + 18)))));
    out.height = uint64_t(std::abs(int64_t(height)));
    return true;
}

bool EndsWithTga(const std::string& path)
{
    if (path.size() < 4)
    {
        return false;
    }
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
    {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return end == ".tga";
}

// The kind by its first bytes (TGA has none of its own, so by the file's name), and its size.
bool ReadDeclared(SDL_RWops* file, const std::string& path, Declared& out)
{
    // 26 bytes reach the end of the BMP height, the farthest field read from this buffer. A
    // shorter file is no error yet: each test below checks `got` for the bytes it needs.
    uint8_t header[26] = {};
    const size_t got = SDL_RWread(file, header, 1, sizeof header);
    if (got >= 24 && std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0)
    {
        out = {"PNG", IMG_LoadPNG_RW, Big32(header + 16), Big32(header + 20)};
        return true;
    }
    if (got >= 10 && (std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0))
    {
        out = {"GIF", IMG_LoadGIF_RW, Little16(header + 6), Little16(header + 8)};
        return true;
    }
    if (got >= 26 && header[0] == 'B' && header[1] == 'M')
    {
        // The size stays 0 until ReadBmpSize fills it in.
        out = {"BMP", IMG_LoadBMP_RW};
        return ReadBmpSize(header, out);
    }
    if (got >= 12 && std::memcmp(header, "qoif", 4) == 0)
    {
        out = {"QOI", IMG_LoadQOI_RW, Big32(header + 4), Big32(header + 8)};
        return true;
    }
    if (got >= 4 && header[0] == 0xFF && header[1] == 0xD8)
    {
        out = {"JPEG", IMG_LoadJPG_RW};
        return ReadJpegSize(file, out);
    }
    // Tested last, so a file named .tga that starts with another kind's signature is decoded as
    // that kind.
    if (got >= 18 && EndsWithTga(path))
    {
        out = {"TGA", IMG_LoadTGA_RW, Little16(header + 12), Little16(header + 14)};
        return true;
    }
    return false;
}

std::string SizeText(uint64_t width, uint64_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Empty when an image of that size may be decoded, else why not.
std::string SizeProblem(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0)
    {
        return "the image is " + SizeText(width, height) + " pixels: it has none";
    }
    if (width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
    {
        return "the image is " + SizeText(width, height) + " pixels, past the " +
               std::to_string(MAX_IMAGE_SIDE) + " a side that the renderer takes";
    }
    // Both sides are at most 16384 here, so the product cannot overflow. 16384x4096 is exactly the
    // budget of 67108864 and passes; 16384x4097 does not.
    if (width * height > MAX_IMAGE_TEXELS)
    {
        return "the image is " + SizeText(width, height) + " pixels, past the budget of " +
               std::to_string(MAX_IMAGE_TEXELS) + " pixels an image";
    }
    return {};
}

// The caller owns the surface. Null means that the reason is already in `lastError`. The size is
// judged between reading the header and calling the decoder, and that order keeps an oversized
// file from being decoded.
SDL_Surface* DecodeWithinLimits(const std::string& path)
{
    RWopsPtr file(SDL_RWFromFile(ToOsPath(path).c_str(), "rb"));
    if (!file)
    {
        Failed();
        return nullptr;
    }
    Declared declared;
    if (!ReadDeclared(file.get(), path, declared))
    {
        Refused(
            "not a picture the game reads (PNG, JPEG, BMP, GIF, QOI or TGA), or cut short before its size");
        return nullptr;
    }
    if (const std::string problem = SizeProblem(declared.width, declared.height); !problem.empty())
    {
        Refused(problem + " (" + declared.kind + ")");
        return nullptr;
    }
    // ReadDeclared left the position somewhere past the header, and the decoder must start at the
    // first byte.
    if (SDL_RWseek(file.get(), 0, RW_SEEK_SET) != 0)
    {
        Failed();
        return nullptr;
    }
    SDL_Surface* decoded = declared.decode(file.get());
    if (decoded == nullptr)
    {
        Failed();
    }
    return decoded;
}

// IMG_SavePNG does not check the closing of its file, so a write that fails there (a full disk)
// would pass unseen: the image is encoded into memory, then written with every step checked.
size_t SDLCALL AppendToString(SDL_RWops* context, const void* data, size_t size, size_t count)
{
    // `data1` points at SavePng's local string. The return value counts items, not bytes, as SDL
    // expects of a write.
    static_cast<std::string*>(context->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
}

Sint64 SDLCALL TellOfString(SDL_RWops* context, Sint64 offset, int whence)
{
    const auto size = Sint64(static_cast<std::string*>(context->hidden.unknown.data1)->size());
    // SDL_RWtell asks by seeking 0 from the current position, which gets the size as its answer.
    // Any real move fails, because the string only grows at its end.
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

int SDLCALL FreeStringWriter(SDL_RWops* context)
{
    // Frees only the SDL_RWops; the string belongs to SavePng, which still needs it afterwards.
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
    // The flush pushes buffered bytes out, so that a failure shows here as well as in the closing.
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // `fclose` stands first so that the file is closed even when the writing failed.
    return std::fclose(file) == 0 && written;
}

} // namespace

const std::string& LastImageError()
{
    return lastError;
}

// `out` is written only after every check and the conversion have passed, so a failed load leaves
// it as it was.
bool LoadArgbImage(const std::string& path, uint32_t colorKey, ArgbImage& out)
{
    lastError.clear();
    SurfacePtr loaded(DecodeWithinLimits(path));
    if (!loaded)
    {
        return false;
    }
    // A decoder may give another size than the header declared.
    if (const std::string problem = SizeProblem(uint64_t(loaded->w), uint64_t(loaded->h)); !problem.empty())
    {
        return Refused(problem);
    }
    // Taken from the decoded surface, because the converted one always has an alpha channel. A
    // colour key in the file, such as a GIF's transparent index, counts as alpha too.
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
    // Runs after `sourceHasAlpha` is set, so that flag speaks of the file alone, not of texels
    // cleared by the caller's key.
    ApplyColorKey(colorKey, out);
    return true;
}

bool SavePng(const std::string& path, const ArgbImage& image)
{
    // SDL will read width times height texels straight from `pixels`, so the vector must hold
    // exactly that many.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height)
    {
        return false;
    }
    // The surface borrows the image's texels without copying them, hence the `const_cast`; it must
    // not outlive `image`.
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
    // The final 1 has SDL_image close `memory`, which ends in FreeStringWriter, so it is not
    // closed here.
    if (IMG_SavePNG_RW(surface.get(), memory, 1) != 0)
    {
        return false;
    }
    // The path is first touched here, so a failed encoding leaves an existing file intact.
    return WriteWholeFile(path, png);
}

} // namespace Platform
