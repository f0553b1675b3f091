// The tarn-check tool run as a program on copies of the game's folder, each broken in one way:
// the exact lines it prints (path:line:column: error|warning: text), its summary and exit status.
#include "core/TarnVersion.h"
#include "platform/system/System.h"
#include "support/Host.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Table and layer texts are put together by small builders with a fixed line layout, and each
// named text serves twice: as the bytes written into a copy of the game's folder and as the text
// in which At finds the position the tool has to print. BROKEN_COPIES pairs those files with the
// expected lines. For each entry the fixture copies the built game folder, Break damages it, Run
// starts the program, and the test compares output and exit code before the folder is deleted. The
// texts and the list are namespace-scope objects initialized from top to bottom, so a text has to
// stand above the list that uses it.
struct Outcome
{
    int exitCode = -1;
    std::string out;
};

// Binary mode keeps the bytes as they are on every platform, which a font needs. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "line:column" of the first occurrence of needle in an ASCII text ("?" when it is not there).
std::string At(const std::string& text, const std::string& needle)
{
    // Only the first occurrence counts. Attributes such as Hp_Max stand in every class row, so a
    // needle for row 2 carries the faulty value too: Hp_Max="1x0" skips the Hp_Max="5" of row 1.
    const size_t at = text.find(needle);
    if (at == std::string::npos)
        return "?";
    // The search for the line's start begins one before the match, so a newline at the match
    // itself is not taken for it. At 0 there is nothing before, and at - 1 would wrap around.
    const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
    size_t line = 1;
    for (size_t i = 0; i < at; ++i)
        line += text[i] == '\n';
    const size_t column = lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart;
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string Utf8Table(const std::string& list, const std::vector<std::string>& rows,
                      const std::string& encoding = "UTF-8")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<" + list + ">\n";
    for (const std::string& row : rows)
        text += "<Data " + row + "/>\n";
    return text + "</" + list + ">\n";
}

// A class row whose nine ranges are 1 to 5 and whose name is "C<index>", except for the
// attributes given (an empty value leaves the attribute out).
std::string ClassRow(int index, const std::map<std::string, std::string>& given = {})
{
    // A vector, not a map, so the attributes come out in this order whatever is overridden.
    std::vector<std::pair<std::string, std::string>> attributes = {{"Index", std::to_string(index)},
                                                                   {"Name", "C" + std::to_string(index)}};
    for (const char* stat : {"Hp", "Speed", "Str", "Dex", "Agi", "Phy", "Int", "Wis", "Luck"})
    {
        attributes.emplace_back(std::string(stat) + "_Min", "1");
        attributes.emplace_back(std::string(stat) + "_Max", "5");
    }
    attributes.emplace_back("Sum", "9");
    std::string row;
    for (auto& [name, value] : attributes)
    {
        // Overrides are looked up by the names listed above. A name that is not among them is
        // ignored, so a misspelt key gives an unbroken row.
        const auto over = given.find(name);
        const std::string shown = over != given.end() ? over->second : value;
        // The separating blank depends on what has been written so far, not on the position in the
        // list, so a row without its Index still starts cleanly with Name.
        if (!shown.empty())
            row += (row.empty() ? "" : " ") + name + "=\"" + shown + "\"";
    }
    return row;
}

// Indexes run from 1 to count, to match class rows of the same Index; a count of 0 gives a list
// without rows.
std::string TribeRows(int count)
{
    std::vector<std::string> rows;
    for (int index = 1; index <= count; ++index)
        rows.push_back("Index=\"" + std::to_string(index) + "\" Name=\"T" + std::to_string(index) + "\"");
    return Utf8Table("TribeList", rows);
}

// Only the frame number and the rectangle cut from the texture vary. The closing newline gives
// each frame a line of its own, which the expected line numbers need.
std::string Frame(int frame, int left, int top, int right, int bottom)
{
    return "<FrameInfo Frame=\"" + std::to_string(frame) + "\" CutLeft=\"" + std::to_string(left) +
           "\" CutTop=\"" + std::to_string(top) + "\" CutRight=\"" + std::to_string(right) +
           "\" CutBottom=\"" + std::to_string(bottom) +
           "\" Left=\"0\" Top=\"0\" Right=\"32\" Bottom=\"32\" R=\"255\" G=\"255\" B=\"255\" A=\"255\" "
           "Rotate=\"0\"/>\n";
}

std::string LayerFile(const std::string& root, const std::string& layer, const std::string& texture,
                      const std::string& frames)
{
    return "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<" + root + ">\n<" + layer +
           " Layer=\"0\" TextureName=\"" + texture + "\">\n" + frames + "</" + layer + ">\n</" + root + ">\n";
}

// One broken copy: the files written over the game's (path under the folder -> bytes), the files
// taken away, and the lines the tool must print for them (without the summary).
struct BrokenCopy
{
    // Becomes part of the test's name, so it has to be unique and hold only letters and digits.
    std::string name;
    // The folders in these paths have to be among those copied by the fixture, as writing a file
    // does not create its folder.
    std::map<std::string, std::string> written;
    std::vector<std::string> removed;
    // In the order the tool prints them. A line counts as an error if it holds ": error: " and as
    // a warning otherwise.
    std::vector<std::string> lines;
};

const std::string CLASSES_NOT_A_NUMBER =
    Utf8Table("ClassList", {ClassRow(1), ClassRow(2, {{"Hp_Max", "1x0"}})});
const std::string CLASSES_NEGATIVE = Utf8Table("ClassList", {ClassRow(1), ClassRow(2, {{"Str_Min", "-3"}})});
const std::string CLASSES_REVERSED =
    Utf8Table("ClassList", {ClassRow(1, {{"Luck_Min", "9"}, {"Luck_Max", "8"}}), ClassRow(2)});
const std::string CLASSES_REPEATED = Utf8Table("ClassList", {ClassRow(1), ClassRow(2), ClassRow(2)});
const std::string CLASSES_UNNUMBERED = Utf8Table("ClassList", {ClassRow(1), ClassRow(2, {{"Index", ""}})});
const std::string CLASSES_THREE = Utf8Table("ClassList", {ClassRow(1), ClassRow(2), ClassRow(3)});
// Three rows mean cards 1 to 3 are drawn, so the jump from 2 to 4 leaves card 3 without a row. The
// list as a whole is at fault, hence the expected place 2:1, its start tag.
const std::string IMAGES_GAP =
    Utf8Table("ImageList", {"Index=\"1\" Name=\"Card01.png\"", "Index=\"2\" Name=\"Card02.png\"",
                            "Index=\"4\" Name=\"Card04.png\""});
const std::string IMAGES_MISSING_PICTURE =
    Utf8Table("ImageList", {"Index=\"1\" Name=\"Card01.png\"", "Index=\"2\" Name=\"Card99.png\""});
const std::string TRIBES_UNENDED = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TribeList>\n"
                                   "<Data Index=\"1\" Name=\"T1\">\n</TribeList>\n";
const std::string TILES_NO_TEXTURE = LayerFile("Sprite", "SpriteInfo", "Tiles.png", Frame(0, 0, 0, 32, 32));
// Frame 0 fits; frame 1 ends at x = 160 while Map/Tile.png is 128 wide, so only the second is
// reported.
const std::string TILES_OUTSIDE =
    LayerFile("Sprite", "SpriteInfo", "Tile.png", Frame(0, 0, 0, 32, 32) + Frame(1, 96, 0, 160, 32));
const std::string WALK_OUT_OF_ORDER =
    LayerFile("Animation", "LayerInfo", "Character.png",
              Frame(0, 0, 0, 32, 48) + Frame(16, 32, 0, 64, 48) + Frame(8, 64, 0, 96, 48));
// A font of the same family that draws every text of the game but lacks U+00AE, which the code
// page holds.
const std::string OTHER_FONT = "/usr/share/fonts/truetype/nanum/NanumSquareR.ttf";
const std::string TRIBES_NO_GLYPH =
    Utf8Table("TribeList", {"Index=\"1\" Name=\"T\xC2\xAE\"", "Index=\"2\" Name=\"T2\""});
// Korean in UTF-8 under a declaration of euc-kr.
const std::string TRIBES_MISDECLARED = Utf8Table(
    "TribeList", {"Index=\"1\" Name=\"\xEC\x9D\xB8\xEA\xB0\x84\"", "Index=\"2\" Name=\"T2\""}, "euc-kr");
// U+0175, a letter the code page does not hold.
const std::string TRIBES_LOSSY =
    Utf8Table("TribeList", {"Index=\"1\" Name=\"T\xC5\xB5\"", "Index=\"2\" Name=\"T2\""});

// The tool puts the folder's name as given on the command line before each path, so these prefixes
// hold only for runs with the argument "game".
const std::string CLASS = "game/XML/Class.XML:";
const std::string TRIBE = "game/XML/Tribe.XML:";
const std::string IMAGE = "game/XML/Image.XML:";

// Classes 1 and 2 and tribes 1 and 2 beside each broken class or tribe table, so that only the
// problem written shows.
std::map<std::string, std::string> WithTwoClasses(std::map<std::string, std::string> files)
{
    // emplace leaves a key that is already there alone, so a broken table passed in is kept and
    // only its missing partner is filled in. Assigning with [] would overwrite the fault under
    // test.
    files.emplace("XML/Tribe.XML", TribeRows(2));
    files.emplace("XML/Class.XML", Utf8Table("ClassList", {ClassRow(1), ClassRow(2)}));
    return files;
}

const std::vector<BrokenCopy> BROKEN_COPIES = {
    {"TableNotWellFormed",
     WithTwoClasses({{"XML/Tribe.XML", TRIBES_UNENDED}}),
     {},
     {TRIBE + At(TRIBES_UNENDED, "<Data") +
      ": error: start tag 'Data' at offset 51 (3:1) expecting end tag at offset 79 (4:2)"}},
    {"NotANumber",
     WithTwoClasses({{"XML/Class.XML", CLASSES_NOT_A_NUMBER}}),
     {},
     {CLASS + At(CLASSES_NOT_A_NUMBER, "Hp_Max=\"1x0\"") + ": error: Hp_Max \"1x0\" is not a whole number"}},
    {"NegativeStat",
     WithTwoClasses({{"XML/Class.XML", CLASSES_NEGATIVE}}),
     {},
     {CLASS + At(CLASSES_NEGATIVE, "Str_Min=\"-3\"") + ": error: Str_Min -3 is negative"}},
    {"ReversedRange",
     WithTwoClasses({{"XML/Class.XML", CLASSES_REVERSED}}),
     {},
     {CLASS + At(CLASSES_REVERSED, "Luck_Min=\"9\"") +
      ": warning: Luck_Min 9 > Luck_Max 8 (a stat is drawn between the two bounds)"}},
    {"RepeatedIndex",
     WithTwoClasses({{"XML/Class.XML", CLASSES_REPEATED}}),
     {},
     {CLASS + "5:1: error: Index 2 repeats the row at 4:1 (the game keeps the first)"}},
    {"RowWithoutIndex",
     WithTwoClasses({{"XML/Class.XML", CLASSES_UNNUMBERED}}),
     {},
     {CLASS + "4:1: error: row without Index: it takes the Index of the row before"}},
    {"ClassWithoutTribe",
     WithTwoClasses({{"XML/Class.XML", CLASSES_THREE}}),
     {},
     {CLASS + "5:1: warning: Index 3 has no row of the same Index in XML/Tribe.XML (the game draws both with "
              "one key)"}},
    {"CardRowMissing",
     {{"XML/Image.XML", IMAGES_GAP}},
     {},
     {IMAGE + "2:1: warning: no row with Index 3 (cards are drawn from rows 1 to 3)"}},
    {"PictureMissing",
     {{"XML/Image.XML", IMAGES_MISSING_PICTURE}},
     {},
     {IMAGE + At(IMAGES_MISSING_PICTURE, "Name=\"Card99.png\"") +
      ": error: picture Image/Card99.png cannot be read: no such file"}},
    {"TextureMissing",
     {{"Map/Tile.spr", TILES_NO_TEXTURE}},
     {},
     {"game/Map/Tile.spr:3:1: error: texture Map/Tiles.png cannot be read: no such file"}},
    {"FrameOutsideTexture",
     {{"Map/Tile.spr", TILES_OUTSIDE}},
     {},
     {"game/Map/Tile.spr:5:1: error: frame 1 of layer 0 cuts 96,0 to 160,32, not inside Map/Tile.png "
      "(128x256)"}},
    {"KeyFramesOutOfOrder",
     {{"Character/Character.ani", WALK_OUT_OF_ORDER}},
     {},
     {"game/Character/Character.ani:6:1: error: key frame 8 of layer 0 follows key frame 16: key frames must "
      "be "
      "in order"}},
    {"GlyphMissing",
     WithTwoClasses({{"XML/Tribe.XML", TRIBES_NO_GLYPH}, {"NanumGothic.ttf", ReadAll(OTHER_FONT)}}),
     {},
     {TRIBE + At(TRIBES_NO_GLYPH, "Name=") +
      ": error: the font NanumGothic.ttf has no glyph for '\xC2\xAE' (U+00AE) in Name: drawn as nothing"}},
    {"DeclarationDisagreesWithBytes",
     WithTwoClasses({{"XML/Tribe.XML", TRIBES_MISDECLARED}}),
     {},
     {TRIBE + "1:31: error: declared euc-kr, but the bytes are UTF-8 (2 multi-byte characters): the texts "
              "read wrong",
      // What the game then draws: bytes the code page cannot read, each a character without a glyph.
      TRIBE + At(TRIBES_MISDECLARED, "Name=") +
          ": error: the font NanumGothic.ttf has no glyph for '\xEF\xBF\xBD' (U+FFFD) in Name: drawn as "
          "nothing"}},
    {"CharactersLost",
     WithTwoClasses({{"XML/Tribe.XML", TRIBES_LOSSY}}),
     {},
     {TRIBE + At(TRIBES_LOSSY, "\xC5\xB5") +
      ": warning: characters lost: converting UTF-8 to code page 949"}},
    {"SpriteFileMissing",
     {},
     {"Image/Template.spr"},
     {"game/Image/Template.spr:1:1: error: No such file or directory"}},
    {"FontMissing",
     {},
     {"NanumGothic.ttf"},
     {"game/NanumGothic.ttf:1:1: error: the font cannot be read: the game does not start without it"}},
};

// A copy of the game's folder as the build assembles it, under a folder of the test's own.
class ContentCheckTool : public ::testing::Test
{
protected:
    ContentCheckTool()
    {
        // Clears what an interrupted run may have left, so that no earlier damage mixes with this
        // test's.
        fs::remove_all(root_);
        fs::create_directories(game_);
        for (const char* item : {"XML", "Map", "Image", "Character", "NanumGothic.ttf"})
            fs::copy(fs::path(TARN_RUN_DIR) / item, game_ / item, fs::copy_options::recursive);
    }
    ~ContentCheckTool() override
    {
        // With an error code the removal does not throw, which in a destructor would end the whole
        // test program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Standard output and the exit code are all that is kept. The relative name "game" in the
    // arguments refers to the copy under root_, which is passed along with the run.
    Outcome Run(const std::string& arguments, const std::string& program = "tarn-check")
    {
        TestHost::ProgramRun run{TestHost::ProgramPath(TARN_RUN_DIR, program), arguments, root_};
        // EXPECT, since a function that returns a value cannot use ASSERT; the run is still tried,
        // and the message names the target to build.
        EXPECT_TRUE(fs::exists(run.program)) << "build the " << program << " target first";
        // State the program keeps goes under root_, away from the user's own and deleted with the
        // copy.
        run.environment = {{TestHost::StateHomeVariable(), (root_ / "state").string()}};
        const TestHost::ProgramResult result = TestHost::RunProgram(run);
        return {result.exitCode, result.out};
    }

    void Break(const BrokenCopy& copy)
    {
        // Binary mode stops newline translation, which would shift the offsets expected in the
        // output. Each stream is a temporary, closed at the end of its statement, so the bytes are
        // on disk before the tool starts.
        for (const auto& [path, bytes] : copy.written)
            std::ofstream(game_ / path, std::ios::binary) << bytes;
        for (const std::string& path : copy.removed)
            fs::remove(game_ / path);
    }

    // Has to be declared before game_, which is built from it: members are initialized in order of
    // declaration.
    const fs::path root_ = TarnTest::TempPath("tarn-check");
    const fs::path game_ = root_ / "game";
};

// The exact total ties this test to the shipped content: 4 + 3 + 2 + 12 + 1 = 22. Adding or
// dropping a checked file changes it here and in the next test.
TEST_F(ContentCheckTool, TheGameFolderAsBuiltIsClean)
{
    const Outcome outcome = Run("game");
    EXPECT_EQ(outcome.exitCode, 0);
    // 4 tables, 3 sprite and animation files, the map's and the character's pictures, 12 cards
    // (the card sprite's own texture is one of them) and the font.
    EXPECT_EQ(outcome.out, "game: 22 files checked, no problems\n");
}

TEST_F(ContentCheckTool, TheGameChecksItsOwnFolderOrTheOneNamed)
{
    // Without a folder the game checks the one it was built into, not the copy, so this run does
    // not see what is done to game_.
    const Outcome own = Run("--check", "olvane");
    EXPECT_EQ(own.exitCode, 0);
    // The game names its folder as the host does: on Windows with the drive the build is on, the
    // drive of this test program too.
    const std::string folder =
        fs::path(Platform::ExecutableFolderOsPath()).root_name().generic_string() + TARN_RUN_DIR;
    EXPECT_EQ(own.out, folder + ": 22 files checked, no problems\n");

    // The missing picture still counts as checked, so the total stays at 22 beside the one error.
    fs::remove(game_ / "Map" / "Tile.png");
    const Outcome named = Run("--check game", "olvane");
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.out, "game/Map/Tile.spr:3:1: error: texture Map/Tile.png cannot be read: no such file\n"
                         "game: 22 files checked, 1 error, 0 warnings\n");
}

class BrokenCopyCheck : public ContentCheckTool, public ::testing::WithParamInterface<BrokenCopy>
{
};

TEST_P(BrokenCopyCheck, PrintsEachProblemAtItsPlace)
{
    const BrokenCopy& copy = GetParam();
    Break(copy);
    const Outcome outcome = Run("game");
    // Warnings alone give 1 as well: ReversedRange expects no error at all, yet the same exit
    // code.
    EXPECT_EQ(outcome.exitCode, 1);
    std::string expected;
    size_t errors = 0;
    for (const std::string& line : copy.lines)
    {
        expected += line + "\n";
        errors += line.find(": error: ") != std::string::npos;
    }
    const size_t warnings = copy.lines.size() - errors;
    // The summary has to follow the expected lines. Stopping here also keeps substr below from
    // throwing when the output is shorter than expected.
    ASSERT_GT(outcome.out.size(), expected.size());
    EXPECT_EQ(outcome.out.substr(0, expected.size()), expected);
    const std::string summary = outcome.out.substr(expected.size());
    // An unexpected extra problem line would begin with "game/" and fail here. The number of files
    // is left open, and the end is checked with its singular or plural: one error gives "1 error,
    // 0 warnings".
    EXPECT_TRUE(summary.starts_with("game: ")) << summary;
    EXPECT_TRUE(summary.ends_with(" checked, " + std::to_string(errors) +
                                  (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
                                  (warnings == 1 ? " warning\n" : " warnings\n")))
        << summary;
}

INSTANTIATE_TEST_SUITE_P(OneProblemEach, BrokenCopyCheck, ::testing::ValuesIn(BROKEN_COPIES),
                         [](const ::testing::TestParamInfo<BrokenCopy>& info) { return info.param.name; });

TEST_F(ContentCheckTool, WrongUsageExitsWith2)
{
    struct Case
    {
        const char* arguments;
        int exitCode;
        const char* printed; // the start of standard output
    };
    const Case cases[] = {
        {"game game", 2, ""},
        {"--frobnicate", 2, ""},
        {"no-such-folder", 2, ""},
        {"--help", 0, "usage: tarn-check [FOLDER]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        // Only the start is compared, so the rest of the help text can change freely.
        EXPECT_TRUE(outcome.out.starts_with(c.printed)) << outcome.out;
    }
    EXPECT_EQ(Run("--version").out, std::string("tarn-check ") + TARN_VERSION_STRING + "\n");
}

} // namespace
