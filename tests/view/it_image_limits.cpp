// Image files that declare more than the renderer takes or memory allows: refused, with their size,
// before anything is decoded. The fixtures are headers made here, a few bytes each.
#include "platform/render/ImageFile.h"
#include "platform/system/System.h"
#include "support/ImageHeaders.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using namespace TarnTest::ImageHeaders;

// Checks that LoadArgbImage refuses images by the size they declare and still loads a small valid
// one. Each case is written to a file in a temporary folder and loaded; the test then looks for
// the expected reason in LastImageError and for an empty pixel list. The error is read right after
// the load it belongs to, before the next case runs.
struct Case
{
    const char* name;
    const char* file;
    std::string bytes;
    const char* why; // in the reason given
};

TEST(ImageLimits, AnImageDeclaredPastTheLimitsOrEmptyIsRefusedWithItsSize)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" height=\"60000\"/>";
    // Each case aims at one rule. 16000 x 16000 keeps both sides under 16384 but makes 256000000
    // pixels, past the budget of 67108864. 20000 x 30 is only 600000 pixels, so the side limit
    // alone has to refuse it.
    const Case cases[] = {
        {"a PNG wider than a texture", "wide.png", PngHeader(26800, 26800),
         "26800x26800 pixels, past the 16384 a side"},
        {"a PNG within the sides but past the budget", "large.png", PngHeader(16000, 16000),
         "16000x16000 pixels, past the budget of 67108864 pixels"},
        {"a TGA header alone", "header.tga", Tga(65532, 65533), "65532x65533 pixels, past the 16384"},
        {"a TGA without width", "empty.tga", Tga(0, 5), "0x5 pixels: it has none"},
        {"a BMP past the sides", "wide.bmp", BmpHeader(20000, 30), "20000x30 pixels, past the 16384"},
        {"a JPEG past the sides", "wide.jpg", JpegHeader(30000, 20000), "30000x20000 pixels, past the 16384"},
        {"a GIF past the sides", "wide.gif", GifHeader(65535, 2), "65535x2 pixels, past the 16384"},
        {"an SVG under a PNG name", "drawing.png", svg, "not a picture the game reads"},
    };
    const std::filesystem::path folder = TarnTest::TempPath("image-limits");
    std::filesystem::create_directories(folder);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / c.file;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(file, std::ios::binary) << c.bytes;
        Platform::ArgbImage image;
        EXPECT_FALSE(Platform::LoadArgbImage(Platform::FromOsPath(file.string()), 0, image));
        EXPECT_NE(Platform::LastImageError().find(c.why), std::string::npos) << Platform::LastImageError();
        EXPECT_TRUE(image.pixels.empty());
    }
    std::filesystem::remove_all(folder);
}

TEST(ImageLimits, ATgaWithinTheLimitsStillReads)
{
    const std::filesystem::path folder = TarnTest::TempPath("small-tga");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "small.tga";
    std::ofstream(file, std::ios::binary) << Tga(3, 2, 6);
    Platform::ArgbImage image;
    ASSERT_TRUE(Platform::LoadArgbImage(Platform::FromOsPath(file.string()), 0, image))
        << Platform::LastImageError();
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    // Indices start at 0, so (2, 1) is the last pixel of a 3 x 2 image.
    EXPECT_EQ(image.At(2, 1), 0xFFFFFFFFu);
    std::filesystem::remove_all(folder);
}

} // namespace
