// Sprite and animation files: reading with inherited attributes, grid generation, writing.
#include "view/Crop.h"

#include "core/CommandLineInfo.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "test_sprite_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using TarnView::Crop;
using TarnView::FrameInfo;
using TarnView::LayerTable;

std::string SpriteFile(const std::string& body, const std::string& root = "Sprite")
{
    return "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<" + root + ">\n" + body + "</" + root + ">\n";
}

// Builds the frame that grid generation is expected to give. The four cut values are edges in the
// texture, not sizes, while width and height become the right and bottom of the target rectangle.
// Cell(5, 32, 32, 64, 64, 32, 32) is frame 5, cut from (32,32) to (64,64) and drawn 32 by 32.
// Left, top and rotation keep the defaults of FrameInfo.
FrameInfo Cell(int frame, int cutLeft, int cutTop, int cutRight, int cutBottom, int width, int height)
{
    FrameInfo info;
    info.frame = frame;
    info.right = width;
    info.bottom = height;
    info.cutLeft = cutLeft;
    info.cutTop = cutTop;
    info.cutRight = cutRight;
    info.cutBottom = cutBottom;
    // Generated frames carry 255 in all four channels. A frame read from a file without colour
    // attributes gets 0 instead, so this helper suits generated tables only.
    info.r = info.g = info.b = info.a = 255;
    return info;
}

class CropFiles : public ::testing::Test
{
protected:
    // Writes the text into the test's folder and reads it back from the path that Write returns.
    // The results land in layers_ and textures_, which start empty because the framework builds a
    // new fixture for each test.
    bool ReadSprite(const std::string& name, const std::string& text)
    {
        return Crop::ReadSprite(layers_, folder_.Write(name, text), textures_);
    }

    SpriteTest::Folder folder_{"crop"};
    LayerTable layers_;
    std::vector<std::string> textures_;
};

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

struct TexturePathCase
{
    const char* name;
    // Handed to the reader exactly as written, relative to the current folder; the separators in
    // it are what the cases are about.
    const char* file;
    const char* texture;
};

// PrintToStringParamName builds the test's name from this output, so the names must be unique and
// hold only characters allowed in a test name.
void PrintTo(const TexturePathCase& c, std::ostream* out)
{
    *out << c.name;
}

class TexturePaths : public CropFiles, public ::testing::WithParamInterface<TexturePathCase>
{
};

TEST_P(TexturePaths, AreTheTextureNameInTheFilesFolder)
{
    // The cases use relative paths, so the current folder has to be the test's folder. The object
    // is a named local so that it lasts through the read below.
    SpriteTest::CurrentDirectory here(folder_.Root());
    const std::string text = SpriteFile("<SpriteInfo Layer=\"0\" TextureName=\"Tile.png\"/>\n");
    // The same text goes to both places: two of the cases open the copy under Map and one opens
    // the copy in the root. The expected textures therefore differ only through the path given to
    // the reader.
    folder_.Write("Map/Tile.spr", text);
    folder_.Write("Tile.spr", text);
    ASSERT_TRUE(Crop::ReadSprite(layers_, GetParam().file, textures_));
    // Comparing the whole list also proves that a single layer element adds exactly one texture.
    EXPECT_EQ(textures_, std::vector<std::string>{GetParam().texture});
}

INSTANTIATE_TEST_SUITE_P(Crop, TexturePaths,
                         ::testing::Values(TexturePathCase{"InASubfolder", ".\\Map\\Tile.spr",
                                                           ".\\Map\\Tile.png"},
                                           TexturePathCase{"InTheCurrentFolder", "Tile.spr", "Tile.png"},
                                           // the slash is no separator: the bare name is left
                                           TexturePathCase{"SlashIsNoSeparator", "Map/Tile.spr", "Tile.png"}),
                         ::testing::PrintToStringParamName());

// Layer 3 is opened, left for layer 1 and opened again. The third element appends frame 3 behind
// frames 1 and 2 instead of replacing them.
TEST_F(CropFiles, ElementsSharingALayerNumberFillOneLayerInDocumentOrder)
{
    ASSERT_TRUE(ReadSprite("shared.spr",
                           SpriteFile("<SpriteInfo Layer=\"3\" TextureName=\"a.png\">\n"
                                      "<FrameInfo Frame=\"1\"/><FrameInfo Frame=\"2\"/>\n"
                                      "</SpriteInfo>\n"
                                      "<SpriteInfo Layer=\"1\"><FrameInfo Frame=\"9\"/></SpriteInfo>\n"
                                      "<SpriteInfo Layer=\"3\"><FrameInfo Frame=\"3\"/></SpriteInfo>\n")));
    // The number of layers is checked before any layer is indexed, because indexing with a missing
    // key can add an empty layer and hide the mistake.
    ASSERT_EQ(layers_.size(), 2u);
    std::vector<int> frames;
    for (const FrameInfo& info : layers_[3])
    {
        frames.push_back(info.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(layers_[1].size(), 1u);
    EXPECT_EQ(textures_.size(), 3u) << "every layer element that has or inherits a texture name lists it";
}

// Two scopes of inheritance are at work. Layer number and texture name pass from one layer element
// to the next, while frame attributes pass only between frames of the same element. Frame 1 thus
// takes CutRight 32 and R 200 from frame 0, but frame 7 starts again from zero.
TEST_F(CropFiles, AttributesCarryOverWithinALayerElementAndStartAgainInTheNext)
{
    ASSERT_TRUE(
        ReadSprite("inherit.spr", SpriteFile("<SpriteInfo Layer=\"2\" TextureName=\"a.png\">\n"
                                             "<FrameInfo Frame=\"0\" CutRight=\"32\" R=\"200\" Left=\"5\"/>\n"
                                             "<FrameInfo Frame=\"1\" Left=\"\"/>\n"
                                             "</SpriteInfo>\n"
                                             "<SpriteInfo>\n"
                                             "<FrameInfo Frame=\"7\"/>\n"
                                             "</SpriteInfo>\n")));
    ASSERT_EQ(layers_[2].size(), 3u) << "the second element keeps layer 2";
    const FrameInfo& second = layers_[2][1];
    EXPECT_EQ(second.frame, 1);
    EXPECT_EQ(second.cutRight, 32);
    EXPECT_EQ(second.r, 200.0f);
    EXPECT_EQ(second.left, 5) << "an empty attribute keeps the previous value too";
    const FrameInfo& nextElement = layers_[2][2];
    EXPECT_EQ(nextElement.frame, 7);
    EXPECT_EQ(nextElement.cutRight, 0);
    EXPECT_EQ(nextElement.r, 0.0f);
    // The second element names no texture, yet it lists the inherited one again; duplicates are
    // kept, one for each layer element.
    EXPECT_EQ(textures_, (std::vector<std::string>{folder_.Path("a.png"), folder_.Path("a.png")}));
}

// Rectangle edges lose their fraction on reading, and -3.7 gives -3 where rounding down would give
// -4. Colour and rotation keep theirs until the table is written, when they are cut to whole
// numbers as well.
TEST_F(CropFiles, RectanglesAreTruncatedAndColoursKeptAsRead)
{
    ASSERT_TRUE(ReadSprite("numbers.spr", SpriteFile("<SpriteInfo><FrameInfo CutLeft=\"10.9\" Left=\"-3.7\" "
                                                     "R=\"127.5\" Rotate=\"12.5\"/></SpriteInfo>\n")));
    const FrameInfo& info = layers_[0].front();
    EXPECT_EQ(info.cutLeft, 10);
    EXPECT_EQ(info.left, -3) << "towards zero";
    // 127.5 and 12.5 are exact in binary floating point, so plain equality is good enough here.
    EXPECT_EQ(info.r, 127.5f);
    EXPECT_EQ(info.rotate, 12.5f);

    Crop crop;
    // WriteSprite takes the table, path and texture as arguments, so this Crop needs neither a
    // grid nor a configured file.
    ASSERT_TRUE(crop.WriteSprite(layers_, folder_.Path("written.spr"), "t.png"));
    const std::string written = folder_.Read("written.spr");
    EXPECT_NE(written.find("CutLeft=\"10\""), std::string::npos);
    // 127 shows that the fraction is dropped, since rounding would give 128. The rotation alone
    // would not settle it: 12.5 also becomes 12 when halves round to even.
    EXPECT_NE(written.find("R=\"127\""), std::string::npos) << written;
    EXPECT_NE(written.find("Rotate=\"12\""), std::string::npos);
}

// Neither the self-closed element nor the empty pair creates a table entry, so only layer 2 exists
// afterwards. The texture list still grows for all three, which means its positions do not line up
// with the layers in the table.
TEST_F(CropFiles, ALayerElementWithoutFramesListsItsTextureAndReadingGoesOn)
{
    ASSERT_TRUE(
        ReadSprite("gap.spr", SpriteFile("<SpriteInfo Layer=\"0\" TextureName=\"a.png\"/>\n"
                                         "<SpriteInfo Layer=\"1\" TextureName=\"b.png\"></SpriteInfo>\n"
                                         "<SpriteInfo Layer=\"2\" TextureName=\"c.png\">"
                                         "<FrameInfo Frame=\"4\"/></SpriteInfo>\n")));
    EXPECT_EQ(layers_.size(), 1u);
    EXPECT_EQ(layers_[2].size(), 1u);
    EXPECT_EQ(textures_.size(), 3u);
}

struct ReadFailureCase
{
    // Serves as the file's name on disk and, through CaseName, as the name of the test.
    const char* name;
    const char* text; // null: no file at all
    // The text of the first log line after the path and a space; it tells a file that could not be
    // opened or parsed from one whose content was refused.
    const char* line;
    const char* reason; // what the second line says after the path, or null for no second line
};

// The case names contain a dot, which a test name may not have, so they pass through CaseName
// first.
void PrintTo(const ReadFailureCase& c, std::ostream* out)
{
    *out << TarnTest::CaseName(c.name);
}

class ReadFailures : public CropFiles, public ::testing::WithParamInterface<ReadFailureCase>
{
};

// A file that is there but does not parse says where, unlike a missing one.
TEST_P(ReadFailures, LogTheStepThatFailedAndWhyAndReturnFalse)
{
    const ReadFailureCase& c = GetParam();
    // With null text only the path is built and nothing is written, which is how the missing file
    // comes about.
    const std::string path = c.text ? folder_.Write(c.name, c.text) : folder_.Path(c.name);
    // Capture begins after the file is written, so the lines counted below come from the read
    // alone.
    TarnTest::LogCapture log;
    EXPECT_FALSE(Crop::ReadSprite(layers_, path, textures_));
    const std::vector<TarnTest::LogLine> lines = log.Lines();
    // This has to stop the test on a mismatch, because the lines are indexed straight afterwards.
    ASSERT_EQ(lines.size(), c.reason ? 2u : 1u);
    EXPECT_EQ(lines[0].message, "TarnView::Crop::Read. " + path + " " + c.line);
    if (c.reason)
    {
        // No space is added here: each reason brings its own colon, so a parse error reads as
        // path, line and column joined by colons.
        EXPECT_EQ(lines[1].message, "TarnView::Crop::Read. " + path + c.reason);
    }
    for (const TarnTest::LogLine& line : lines)
    {
        EXPECT_EQ(line.level, 3);
        EXPECT_EQ(line.category, "ERROR");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crop, ReadFailures,
    ::testing::Values(
        ReadFailureCase{"missing.spr", nullptr, "file open failed.", ": No such file or directory"},
        ReadFailureCase{"broken.spr", "<Sprite><SpriteInfo></Sprite>", "file open failed.",
                        ":1:9: start tag 'SpriteInfo' is never ended"},
        ReadFailureCase{"truncated.spr",
                        "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<Sprite>\n"
                        "  <SpriteInfo Layer=\"0\">\n    <FrameInfo Frame=\"1\"/>\n",
                        "file open failed.",
                        ":3:3: start tag 'SpriteInfo' is never ended (the first of 3 errors reported)"},
        // Columns count characters: each Hangul syllable is one.
        ReadFailureCase{"korean.spr", "<Sprite>\n<SpriteInfo TextureName=\"가나다.png\"><FrameInfo>",
                        "file open failed.",
                        ":2:35: start tag 'FrameInfo' is never ended (the first of 4 errors reported)"},
        ReadFailureCase{"image.spr", "\x89PNG\r\n\x1a\n IHDR \x7f\xff", "file open failed.",
                        ": no root element"},
        ReadFailureCase{"animation.spr", "<Animation><LayerInfo/></Animation>", "Execute failed.", nullptr}),
    ::testing::PrintToStringParamName());

// Every element left open: one line for the innermost, not one line per element.
TEST_F(CropFiles, AFileOfUnclosedElementsSaysWhereTheInnermostOneStarts)
{
    std::string text = "<Sprite>\n";
    constexpr int count = 10000;
    for (int i = 0; i < count; ++i)
    {
        text += "<SpriteInfo>";
    }
    const std::string path = folder_.Write("open.spr", text);
    TarnTest::LogCapture log;
    EXPECT_FALSE(Crop::ReadSprite(layers_, path, textures_));
    const std::vector<TarnTest::LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Each tag is 12 characters long and columns start at 1, so the last of the 10000 tags starts
    // at 1 + 12 * 9999 = 119989.
    const std::string innermost = std::to_string(1 + 12 * (count - 1));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The total number of errors that follows in the message is left open.
    EXPECT_EQ(lines[1].message.rfind("TarnView::Crop::Read. " + path + ":2:" + innermost +
                                         ": start tag 'SpriteInfo' is never ended (the first of ",
                                     0),
              0u)
        << lines[1].message;
}

TEST_F(CropFiles, AnimationFilesUseTheirOwnElementNames)
{
    const std::string path =
        folder_.Write("walk.ani", SpriteFile("<LayerInfo Layer=\"1\" TextureName=\"w.png\">"
                                             "<FrameInfo Frame=\"8\"/></LayerInfo>\n",
                                             "Animation"));
    ASSERT_TRUE(Crop::ReadAni(layers_, path, textures_));
    EXPECT_EQ(layers_[1].front().frame, 8);
    // The same file is refused by the sprite reader: the two readers do not accept each other's
    // element names.
    EXPECT_FALSE(Crop::ReadSprite(layers_, path, textures_));
}

// ---------------------------------------------------------------------------------------------
// Generating
// ---------------------------------------------------------------------------------------------

TEST(CropGenerate, ByRowsEachRowIsALayer)
{
    Crop crop;
    // The arguments are X, Y, WIDTH, HEIGHT, cut width, cut height, frame step and direction. Here
    // 96 / 32 gives three columns and 64 / 32 gives two rows.
    crop.SetGrid(0, 0, 96, 64, 32, 32, 5, "H");
    ASSERT_TRUE(crop.Generate());
    const LayerTable& layers = crop.GetLayers();
    ASSERT_EQ(layers.size(), 2u);
    ASSERT_EQ(layers.at(1).size(), 3u);
    EXPECT_EQ(layers.at(0)[0], Cell(0, 0, 0, 32, 32, 32, 32));
    // Second row, second column. Frame numbers start again at 0 in each layer and grow by the
    // step, so the row holds frames 0, 5 and 10.
    EXPECT_EQ(layers.at(1)[1], Cell(5, 32, 32, 64, 64, 32, 32));
    EXPECT_EQ(layers.at(1)[2].frame, 10);
}

// The same grid turned round: three layers of two frames. The last frame checked is column 2, row
// 1, so its cut starts at x = 2 * 32 = 64 and y = 32, and its frame number is one step, 5.
TEST(CropGenerate, ByColumnsEachColumnIsALayer)
{
    Crop crop;
    crop.SetGrid(0, 0, 96, 64, 32, 32, 5, "V");
    ASSERT_TRUE(crop.Generate());
    const LayerTable& layers = crop.GetLayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers.at(2).size(), 2u);
    EXPECT_EQ(layers.at(2)[1], Cell(5, 64, 32, 96, 64, 32, 32));
}

struct GridCase
{
    const char* name;
    // Passed to SetGrid unchanged. Width and height are limits measured from the texture's origin,
    // not from x and y.
    int x, y, width, height;
    size_t layers;
    size_t framesPerLayer;
    FrameInfo first;
};

void PrintTo(const GridCase& c, std::ostream* out)
{
    *out << c.name;
}

class GridLimits : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(GridLimits, CutOnlyWholeCellsFromTheFirstCell)
{
    const GridCase& c = GetParam();
    Crop crop;
    crop.SetGrid(c.x, c.y, c.width, c.height, 32, 32, 1, "H");
    // Cutting from 32 up to the limit 96 leaves 64 pixels each way, hence two rows of two cells in
    // the second case. Had 96 been a size counted from x, there would be three.
    ASSERT_TRUE(crop.Generate());
    ASSERT_EQ(crop.GetLayers().size(), c.layers);
    EXPECT_EQ(crop.GetLayers().at(0).size(), c.framesPerLayer);
    EXPECT_EQ(crop.GetLayers().at(0).front(), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Crop, GridLimits,
    ::testing::Values(
        // 100 wide: three columns, the 4 leftover pixels ignored
        GridCase{"LeftoverPixelsIgnored", 0, 0, 100, 32, 1, 3, Cell(0, 0, 0, 32, 32, 32, 32)},
        // X and Y give the first cell; WIDTH and HEIGHT stay the far limits
        GridCase{"FirstCellAtXAndY", 32, 32, 96, 96, 2, 2, Cell(0, 32, 32, 64, 64, 32, 32)}),
    ::testing::PrintToStringParamName());

// One side that is zero is enough for a refusal, even though the height of 32 is usable. The
// message gives both sides, and no partial table is left behind.
TEST(CropGenerate, RefusesACutSizeThatIsNotPositive)
{
    Crop crop;
    crop.SetGrid(0, 0, 96, 64, 0, 32, 1, "H");
    TarnTest::LogCapture log;
    EXPECT_FALSE(crop.Generate());
    EXPECT_TRUE(crop.GetLayers().empty());
    EXPECT_TRUE(log.Contains("TarnView::Crop::Generate Cut size [0 x 32] is not positive."));
}

TEST(CropGenerate, RefusesAGridTooLargeToHold)
{
    Crop crop;
    // One-pixel cells over this area come to 10^12 frames, a number that no longer fits in 32
    // bits. The grid has to be refused from its measurements, before frames are stored.
    crop.SetGrid(0, 0, 1000000, 1000000, 1, 1, 1, "H");
    TarnTest::LogCapture log;
    EXPECT_FALSE(crop.Generate());
    EXPECT_TRUE(crop.GetLayers().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The values are chosen so that a mixed-up pair of switches shows in the result. The cells are not
// square, and Y is 32 with HEIGHT 64, so rows of 16 pixels give two cells per column: 32 to 48 and
// 48 to 64.
TEST(CropConfigure, ReadsEverySwitch)
{
    Tarn::CommandLineInfo line = Tarn::CommandLineInfo::Parse(
        "/FORMAT:spr /FILE:.\\Map\\Tile.spr /TEXTURE:Tile.png /X:0 /Y:32 /WIDTH:96 /HEIGHT:64 /CUT_WIDTH:32 "
        "/CUT_HEIGHT:16 /FRAME:5 /DIRECTION:V");
    Crop crop;
    ASSERT_TRUE(crop.Configure(line));
    EXPECT_EQ(crop.GetFile(), ".\\Map\\Tile.spr");
    EXPECT_EQ(crop.GetTextures(), std::vector<std::string>{"Tile.png"});
    EXPECT_EQ(crop.GetDirection(), "V");
    ASSERT_TRUE(crop.Generate());
    EXPECT_EQ(crop.GetLayers().size(), 3u);
    EXPECT_EQ(crop.GetLayers().at(0).size(), 2u) << "rows 2 and 3 of 16 pixels";
    EXPECT_EQ(crop.GetLayers().at(0)[1], Cell(5, 0, 48, 32, 64, 32, 16));
}

// The cut sizes, frame step and direction are absent too, but only WIDTH is reported, because
// Configure returns at the first switch it fails to find. FILE comes earlier in its order and has
// already been stored.
TEST(CropConfigure, StopsAtTheFirstMissingSwitch)
{
    Tarn::CommandLineInfo line =
        Tarn::CommandLineInfo::Parse("/FORMAT:spr /FILE:a.spr /TEXTURE:a.png /X:0 /Y:0 /HEIGHT:64");
    Crop crop;
    TarnTest::LogCapture log;
    EXPECT_FALSE(crop.Configure(line));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "Tarn::CommandLineInfo::HasKey Find Failed. Key[WIDTH]");
    EXPECT_EQ(crop.GetFile(), "a.spr") << "what was read stays";
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

TEST_F(CropFiles, WritesTheLayersWithTheFirstTextureAndEveryNumberAsInteger)
{
    Crop crop;
    crop.SetFile(folder_.Path("out\\Walk.ani"));
    // Two textures are added to show that each layer names the first one and the second never
    // reaches the file.
    crop.AddTexture("Walk.png");
    crop.AddTexture("unused.png");
    crop.SetGrid(0, 0, 64, 64, 32, 32, 8, "H");
    ASSERT_TRUE(crop.Generate());
    ASSERT_TRUE(crop.WriteAni()) << "the missing folder is created";
    // The end of a frame element is the same for all four frames, since only the frame number and
    // the cut edges change from cell to cell.
    const std::string frame =
        "Left=\"0\" Top=\"0\" Right=\"32\" Bottom=\"32\" R=\"255\" G=\"255\" B=\"255\" A=\"255\" "
        "Rotate=\"0\"/>\r\n";
    // The comparison covers every byte. Note the line ends: the XML declaration ends in a bare
    // line feed, while each later line ends in carriage return and line feed.
    EXPECT_EQ(
        folder_.Read("out/Walk.ani"),
        "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n"
        "<Animation>\r\n"
        "<LayerInfo Layer=\"0\" TextureName=\"Walk.png\">\r\n"
        "<FrameInfo Frame=\"0\" CutLeft=\"0\" CutTop=\"0\" CutRight=\"32\" CutBottom=\"32\" " +
            frame + "<FrameInfo Frame=\"8\" CutLeft=\"32\" CutTop=\"0\" CutRight=\"64\" CutBottom=\"32\" " +
            frame +
            "</LayerInfo>\r\n"
            "<LayerInfo Layer=\"1\" TextureName=\"Walk.png\">\r\n"
            "<FrameInfo Frame=\"0\" CutLeft=\"0\" CutTop=\"32\" CutRight=\"32\" CutBottom=\"64\" " +
            frame + "<FrameInfo Frame=\"8\" CutLeft=\"32\" CutTop=\"32\" CutRight=\"64\" CutBottom=\"64\" " +
            frame +
            "</LayerInfo>\r\n"
            "</Animation>\r\n");
}

// The round trip is exact because generated frames hold whole numbers only; fractions in colour or
// rotation would be lost in writing. The texture list does change: the bare name comes back with
// the file's folder in front, once for each of the two layers.
TEST_F(CropFiles, WrittenFilesReadBackToTheSameTable)
{
    Crop crop;
    crop.SetGrid(0, 0, 96, 64, 32, 32, 5, "H");
    ASSERT_TRUE(crop.Generate());
    ASSERT_TRUE(crop.WriteSprite(crop.GetLayers(), folder_.Path("Tile.spr"), "Tile.png"));
    ASSERT_TRUE(Crop::ReadSprite(layers_, folder_.Path("Tile.spr"), textures_));
    EXPECT_EQ(layers_, crop.GetLayers());
    EXPECT_EQ(textures_, (std::vector<std::string>{folder_.Path("Tile.png"), folder_.Path("Tile.png")}));
}

// With no folder part in the path there is no folder to create, and the writer has to cope with
// that.
TEST_F(CropFiles, ABareFileNameIsWrittenInTheCurrentFolder)
{
    SpriteTest::CurrentDirectory here(folder_.Root());
    Crop crop;
    EXPECT_TRUE(crop.WriteSprite(LayerTable{{0, {Cell(0, 0, 0, 8, 8, 8, 8)}}}, "bare.spr", "bare.png"));
    EXPECT_NE(folder_.Read("bare.spr").find("TextureName=\"bare.png\""), std::string::npos);
}

TEST_F(CropFiles, AnUnwritableFileFailsWithTheWritersLine)
{
    // A plain file occupies the name that the path below needs as a folder, so the folder cannot
    // be created. The table is empty, which leaves the path as the only cause of failure.
    folder_.Write("blocker", "a file where the folder should be");
    Crop crop;
    TarnTest::LogCapture log;
    EXPECT_FALSE(crop.WriteSprite(LayerTable{}, folder_.Path("blocker\\x.spr"), "x.png"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
