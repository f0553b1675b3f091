// tarn-check on a player's machine: files past what memory, the stack or the renderer allow are
// refused at their path with a line, never a crash.
#include "support/Host.h"
#include "support/ImageHeaders.h"
#include "support/Sanitizers.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

struct Outcome
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A copy of the game's folder of its own, to break.
class ContentLimits : public ::testing::Test
{
protected:
    ContentLimits()
    {
        fs::remove_all(root_);
        fs::create_directories(game_);
        for (const char* item : {"XML", "Character", "Image", "Map", "NanumGothic.ttf"})
            fs::copy(fs::path(TARN_RUN_DIR) / item, game_ / item, fs::copy_options::recursive);
    }
    ~ContentLimits() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    Outcome Check(unsigned long long memoryLimit = 0, unsigned long long stackLimit = 0) const
    {
        TestHost::ProgramRun run{TestHost::ProgramPath(TARN_RUN_DIR, "tarn-check"), "game", root_};
        run.environment = {{TestHost::StateHomeVariable(), (root_ / "state").string()}};
        run.memoryLimit = memoryLimit;
        run.stackLimit = stackLimit;
        const TestHost::ProgramResult result = TestHost::RunProgram(run);
        return {result.exitCode, result.out, result.err};
    }

    const fs::path root_ = TarnTest::TempPath("content-limits");
    const fs::path game_ = root_ / "game";
};

// The table grows by a comment before its closing tag: still a valid table, only large.
void GrowTable(const fs::path& table, size_t bytes)
{
    std::ifstream in(table, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const size_t end = text.rfind("</");
    text.insert(end, "<!--" + std::string(bytes, 'x') + "-->\n");
    std::ofstream(table, std::ios::binary) << text;
}

TEST_F(ContentLimits, ATableLargerThanTheMemoryLeftIsRefusedAtItsPath)
{
    if (!TestHost::MemoryLimitsSupported())
        GTEST_SKIP() << "this host cannot limit a program's memory from outside";
    if (TarnTest::kUnderSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
    GrowTable(game_ / "XML" / "Image.XML", 64u << 20);
    const Outcome outcome = Check(100ull << 20);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("game/XML/Image.XML:1:1: error: Cannot allocate memory\n"), std::string::npos)
        << outcome.out;
}

TEST_F(ContentLimits, ASmallStackChecksTheGameAsBuilt)
{
    if (!TestHost::MemoryLimitsSupported())
        GTEST_SKIP() << "this host sets a program's stack in the program file";
    const Outcome outcome = Check(0, 64u << 10);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("no problems"), std::string::npos) << outcome.out;
}

// A picture that would take the decoder's memory, or more than a texture holds: said at its path,
// with the size it declares, where tarn-check used to die or say nothing.
TEST_F(ContentLimits, PicturesPastTheRenderersLimitsAreErrorsWithTheirSize)
{
    using namespace TarnTest::ImageHeaders;
    std::ofstream(game_ / "Image" / "Card01.png", std::ios::binary) << PngHeader(26800, 26800);
    std::ofstream(game_ / "Image" / "Card02.png", std::ios::binary)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" height=\"60000\"/>";
    const Outcome outcome = Check();
    EXPECT_EQ(outcome.exitCode, 1) << outcome.out << outcome.err;
    for (const char* line : {"Card01.png cannot be read: the image is 26800x26800 pixels, past the 16384",
                             "Card02.png cannot be read: not a picture the game reads"})
        EXPECT_NE(outcome.out.find(line), std::string::npos) << outcome.out;
}

} // namespace
