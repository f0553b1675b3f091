// The tarn-crop tool run as a program: writing sprite and animation files from a grid, showing
// a file, and its answers to wrong usage.
#include "support/Host.h"
#include "test_sprite_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// Runs tarn-crop as a separate program and compares its exit code, its two output streams and the
// files it leaves behind. The fixture's Run starts the tool inside the test's folder, so relative
// names in the switches and the paths checked through folder_ meet in the same place. Most tests
// join their own FORMAT and FILE switches to the shared grid, and Frame builds the elements
// expected from that grid. Wrong usage is covered by a table of cases, each run as a test of its
// own.
struct Outcome
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so each one gets its own folder_ object
// and no test may count on files written by another.
class CropTool : public ::testing::Test
{
protected:
    // Runs tarn-crop in the test folder with the arguments as a shell would pass them; its logs go
    // to the folder's state/.
    Outcome Run(const std::string& arguments, unsigned long long fileSizeLimit = 0)
    {
        TestHost::ProgramRun run{TestHost::ProgramPath(TARN_RUN_DIR, "tarn-crop"), arguments, folder_.Root()};
        EXPECT_TRUE(std::filesystem::exists(run.program)) << "build the tarn-crop target first";
        // This points the tool's state folder into the test folder, which
        // LogsGoToTheStateFolderNotTheCurrentOne relies on.
        run.environment = {{TestHost::StateHomeVariable(), (folder_.Root() / "state").string()}};
        run.fileSizeLimit = fileSizeLimit;
        const TestHost::ProgramResult result = TestHost::RunProgram(run);
        return {result.exitCode, result.out, result.err};
    }

    SpriteTest::Folder folder_{"crop-tool"};
};

// The area of 96 x 64 in cells of 32 x 32 gives 96 / 32 = 3 columns and 64 / 32 = 2 rows, hence
// two layers of three frames, numbered 0, 5 and 10 by the FRAME step. FORMAT and FILE are left to
// each test.
const char* const GRID =
    "/TEXTURE:Tile.png /X:0 /Y:0 /WIDTH:96 /HEIGHT:64 /CUT_WIDTH:32 /CUT_HEIGHT:32 /FRAME:5 "
    "/DIRECTION:H";

// The expected text of one 32 x 32 cell, matched byte for byte including the line ending. Frame(5,
// 32, 0) gives CutLeft 32 and CutRight 64, while the drawn rectangle stays at 0 to 32.
std::string Frame(int frame, int left, int top)
{
    return "<FrameInfo Frame=\"" + std::to_string(frame) + "\" CutLeft=\"" + std::to_string(left) +
           "\" CutTop=\"" + std::to_string(top) + "\" CutRight=\"" + std::to_string(left + 32) +
           "\" CutBottom=\"" + std::to_string(top + 32) +
           "\" Left=\"0\" Top=\"0\" Right=\"32\" Bottom=\"32\" R=\"255\" G=\"255\" B=\"255\" A=\"255\" "
           "Rotate=\"0\"/>\r\n";
}

TEST_F(CropTool, TheGridExampleWritesTwoLayersOfThreeFrames)
{
    // The single quotes group the switch as a shell would, so the backslashes in the file name
    // reach the tool unchanged.
    const Outcome outcome = Run(std::string("/FORMAT:spr '/FILE:.\\Map\\Tile.spr' ") + GRID);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "wrote .\\Map\\Tile.spr: 2 layers, 6 frames\n");
    // The whole file is compared: the XML declaration ends in a bare line feed, the other lines in
    // a carriage return and line feed. The second layer differs from the first only in its number
    // and in the cut's top, 32 instead of 0.
    EXPECT_EQ(folder_.Read("Map/Tile.spr"), "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n"
                                            "<Sprite>\r\n"
                                            "<SpriteInfo Layer=\"0\" TextureName=\"Tile.png\">\r\n" +
                                                Frame(0, 0, 0) + Frame(5, 32, 0) + Frame(10, 64, 0) +
                                                "</SpriteInfo>\r\n"
                                                "<SpriteInfo Layer=\"1\" TextureName=\"Tile.png\">\r\n" +
                                                Frame(0, 0, 32) + Frame(5, 32, 32) + Frame(10, 64, 32) +
                                                "</SpriteInfo>\r\n"
                                                "</Sprite>\r\n");
}

TEST_F(CropTool, FormatAniWritesAnAnimationFile)
{
    // Lower-case switch names are used on purpose here, so this also covers that their case does
    // not matter.
    const Outcome outcome = Run(std::string("/format:ani /file:Walk.ani ") + GRID);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::string written = folder_.Read("Walk.ani");
    EXPECT_NE(written.find("<Animation>\r\n<LayerInfo Layer=\"0\" TextureName=\"Tile.png\">"),
              std::string::npos)
        << written;
}

TEST_F(CropTool, InfoShowsLayersWithTheirTexturesAndFrames)
{
    // The info run needs this file, so a failed write stops the test here.
    ASSERT_EQ(Run(std::string("/FORMAT:spr /FILE:Tile.spr ") + GRID).exitCode, 0);
    const Outcome outcome = Run("/INFO:Tile.spr");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Only the part before layer 1 is compared in full; the heading of layer 1 is searched for
    // separately below.
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find("layer 1")),
              "sprite Tile.spr: 2 layers, 6 frames\n"
              "layer 0: texture Tile.png, 3 frames\n"
              "  0: Frame 0, cut (0, 0, 32, 32), at (0, 0) size 32 x 32, RGBA (255, 255, 255, 255)\n"
              "  1: Frame 5, cut (32, 0, 64, 32), at (0, 0) size 32 x 32, RGBA (255, 255, 255, 255)\n"
              "  2: Frame 10, cut (64, 0, 96, 32), at (0, 0) size 32 x 32, RGBA (255, 255, 255, 255)\n");
    EXPECT_NE(outcome.out.find("layer 1: texture Tile.png, 3 frames\n"), std::string::npos) << outcome.out;

    // Only the second layer element names a texture. b.png is therefore name 0 of the file and
    // goes to layer 0, while layer 1 finds no name left.
    folder_.Write("Two.spr",
                  "<Sprite><SpriteInfo Layer=\"0\"><FrameInfo/></SpriteInfo>"
                  "<SpriteInfo Layer=\"1\" TextureName=\"b.png\"><FrameInfo/></SpriteInfo></Sprite>");
    const Outcome shifted = Run("/INFO:Two.spr");
    // Layer n draws with the n-th texture name of the file, whichever layer element gave it.
    EXPECT_NE(shifted.out.find("layer 0: texture b.png, 1 frame\n"), std::string::npos) << shifted.out;
    EXPECT_NE(shifted.out.find("layer 1: no texture (drawn with the null texture), 1 frame\n"),
              std::string::npos);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct UsageCase
{
    const char* name;
    const char* arguments;
    int exitCode;
    const char* err;
};

// GoogleTest finds this function by argument lookup, and PrintToStringParamName uses its output as
// the test name. Printing more than the name here would break the test names.
void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

// CropTool already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CropToolUsage : public CropTool, public ::testing::WithParamInterface<UsageCase>
{
};

TEST_P(CropToolUsage, ExplainsWhatIsWrong)
{
    const UsageCase& c = GetParam();
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    // The help hint is cut off before comparing. Where there is no hint, find returns npos and the
    // whole text is compared, which is why the cases with exit code 1 spell out their final
    // newline and those with 2 do not.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find(" (tarn-crop /help")), c.err);
    EXPECT_FALSE(std::filesystem::exists(folder_.Root() / "x.spr")) << "nothing is written";
}

// Exit code 2 goes with switches that are missing or malformed, 1 with work that fails afterwards.
// 4294967328 is 2^32 + 32, which would pass as a plain 32 if it were cut to 32 bits, and
// -2147483649 is one below the smallest 32-bit integer. A width of 65536 in cells of 1 makes the
// last frame number 65535 * 2147483647 = 140735340806145.
INSTANTIATE_TEST_SUITE_P(
    CropTool, CropToolUsage,
    ::testing::Values(
        UsageCase{"MissingWidth",
                  "/FORMAT:spr /FILE:x.spr /TEXTURE:t.png /X:0 /Y:0 /HEIGHT:64 /CUT_WIDTH:32 /CUT_HEIGHT:32 "
                  "/FRAME:1 /DIRECTION:H",
                  2, "tarn-crop: missing switch /WIDTH"},
        UsageCase{"FormatNeitherSprNorAni",
                  "/FORMAT:png /FILE:x.spr /TEXTURE:t.png /X:0 /Y:0 /WIDTH:64 /HEIGHT:64 /CUT_WIDTH:32 "
                  "/CUT_HEIGHT:32 /FRAME:1 /DIRECTION:H",
                  2, "tarn-crop: FORMAT must be spr or ani, not \"png\""},
        UsageCase{"WidthNotAWholeNumber",
                  "/FORMAT:spr /FILE:x.spr /TEXTURE:t.png /X:0 /Y:0 /WIDTH:64px /HEIGHT:64 /CUT_WIDTH:32 "
                  "/CUT_HEIGHT:32 /FRAME:1 /DIRECTION:H",
                  2, "tarn-crop: WIDTH must be a whole number, not \"64px\""},
        UsageCase{"CutSizeNotPositive",
                  "/FORMAT:spr /FILE:x.spr /TEXTURE:t.png /X:0 /Y:0 /WIDTH:64 /HEIGHT:64 /CUT_WIDTH:0 "
                  "/CUT_HEIGHT:32 /FRAME:1 /DIRECTION:H",
                  1, "tarn-crop: TarnView::Crop::Generate Cut size [0 x 32] is not positive.\n"},
        UsageCase{
            "CutWidthBeyondTheIntegers",
            "/FORMAT:spr /FILE:x.spr /TEXTURE:t.png /X:0 /Y:0 /WIDTH:64 /HEIGHT:64 /CUT_WIDTH:4294967328 "
            "/CUT_HEIGHT:32 /FRAME:1 /DIRECTION:H",
            2, "tarn-crop: CUT_WIDTH is out of range: 4294967328 (from -2147483648 to 2147483647)"},
        UsageCase{
            "XBelowTheIntegers",
            "/FORMAT:spr /FILE:x.spr /TEXTURE:t.png /X:-2147483649 /Y:0 /WIDTH:64 /HEIGHT:64 /CUT_WIDTH:32 "
            "/CUT_HEIGHT:32 /FRAME:1 /DIRECTION:H",
            2, "tarn-crop: X is out of range: -2147483649 (from -2147483648 to 2147483647)"},
        UsageCase{"FrameNumbersBeyondTheIntegers",
                  "/FORMAT:ani /FILE:x.spr /TEXTURE:t.png /X:0 /Y:0 /WIDTH:65536 /HEIGHT:1 /CUT_WIDTH:1 "
                  "/CUT_HEIGHT:1 /FRAME:2147483647 /DIRECTION:H",
                  1,
                  "tarn-crop: TarnView::Crop::Generate Frame numbers up to [140735340806145] exceed "
                  "[2147483647]; lower FRAME or the cells per layer.\n"},
        UsageCase{"InfoOfAMissingFile", "/INFO:missing.spr", 1,
                  "tarn-crop: TarnView::Crop::Read. missing.spr file open failed.\n"
                  "tarn-crop: TarnView::Crop::Read. missing.spr: No such file or directory\n"}),
    ::testing::PrintToStringParamName());

TEST_F(CropTool, AFailedWriteExitsWith1AndKeepsTheOldFile)
{
    // The Windows host answers false, so this test is skipped there.
    if (!TestHost::FileSizeLimit::Supported())
        GTEST_SKIP() << "the host cannot limit the size of a program's files";
    // The old content is what must survive the failed write, and it is compared again at the end.
    folder_.Write("Tile.spr", "old");
    // Files of this run cannot grow beyond 512 bytes: the written sprite needs more.
    const Outcome outcome = Run(std::string("/FORMAT:spr /FILE:Tile.spr ") + GRID, 512);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("tarn-crop: Tarn::XMLWriter::Close Failed. File[Tile.spr]\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("File too large; the file is left as it was.\n"), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("tarn-crop: cannot write Tile.spr\n"), std::string::npos) << outcome.err;
    EXPECT_EQ(folder_.Read("Tile.spr"), "old");
    // No file whose name continues after "Tile.spr." may be left over. rfind from position 0 tests
    // only the start of the name, and Tile.spr itself passes because it lacks the last dot.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Root()))
        EXPECT_EQ(entry.path().filename().string().rfind("Tile.spr.", 0), std::string::npos) << entry.path();
}

// Each argument is one switch whatever it holds: a quote inside cannot end it and start another.
TEST_F(CropTool, AQuoteInsideAnArgumentStaysInItsValue)
{
    // The single quotes make one argument of the text with its double quotes. It repeats a switch
    // already in GRID, and the later value is the one expected. Two layers means that the
    // /DIRECTION:V inside the value was not taken as a switch.
    const Outcome outcome =
        Run(std::string("/FORMAT:spr /FILE:y.spr ") + GRID + " '/TEXTURE:a\" /DIRECTION:V \"b.png'");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "wrote y.spr: 2 layers, 6 frames\n") << "rows, as /DIRECTION:H asks";
    const std::string written = folder_.Read("y.spr");
    // The quotes come back as &quot; because the name is stored in an XML attribute.
    EXPECT_NE(written.find("TextureName=\"a&quot; /DIRECTION:V &quot;b.png\""), std::string::npos) << written;

    // The slash inside this value makes everything before it a folder name, and no such folder
    // exists, so the write fails. A tool that cut the name at the quote would have created y2.spr
    // instead.
    const Outcome file = Run(std::string("/FORMAT:spr '/FILE:y2.spr\" /DIRECTION:V \"' ") + GRID);
    EXPECT_EQ(file.exitCode, 1) << "no such folder: y2.spr\" ";
    EXPECT_FALSE(std::filesystem::exists(folder_.Root() / "y2.spr"));
}

TEST_F(CropTool, LogsGoToTheStateFolderNotTheCurrentOne)
{
    // A run that fails is enough here, since the log folder is expected even then.
    ASSERT_EQ(Run("/INFO:missing.spr").exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(folder_.Root() / "Log"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Root() / "state" / "olvane" / "Log"));
}

TEST_F(CropTool, InfoReadsOnlyRegularFiles)
{
    std::filesystem::create_directory(folder_.Root() / "dir.spr");
    const Outcome folder = Run("/INFO:dir.spr");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err, "tarn-crop: dir.spr is a folder, not a file\n");
    if (!TestHost::MakeFifo(folder_.Root() / "fifo.spr"))
        GTEST_SKIP() << "the host's file system has no FIFOs: the folder alone was tried";
    // The watchdog ends a tool that waits for a writer to the FIFO (status 124).
    const Outcome fifo = Run("/INFO:fifo.spr");
    // Exit code 1, not the watchdog's 124, shows that the tool refused the FIFO by itself instead
    // of waiting on it.
    EXPECT_EQ(fifo.exitCode, 1);
    EXPECT_EQ(fifo.err, "tarn-crop: fifo.spr is not a regular file\n");
}

TEST_F(CropTool, HelpAndNoSwitchesPrintTheUsage)
{
    const Outcome help = Run("/help");
    EXPECT_EQ(help.exitCode, 0);
    // A result of 0 from rfind at position 0 means that the output starts with this text.
    EXPECT_EQ(help.out.rfind("usage: tarn-crop", 0), 0u);
    EXPECT_EQ(Run("--help").out, help.out);
    // Without switches the same usage text goes to standard output, but the exit code is 2, so a
    // script can tell it from a request for help.
    const Outcome nothing = Run("");
    EXPECT_EQ(nothing.exitCode, 2);
    EXPECT_EQ(nothing.out, help.out);
}

} // namespace
