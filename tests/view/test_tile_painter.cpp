// The tile painters: which cells are drawn where, with and without scroll, and a sprite that
// lacks the tile layer.
#include "view/TilePainterScroll.h"

#include "support/LogCapture.h"
#include "support/TempPath.h"
#include "view/Direct2D.h"
#include "view/Sprite2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using TarnView::Point;

// A sprite of `layers` layers whose layer 0 starts with a 32 x 32 frame (the tile's size), or
// has no frames at all.
std::string SpriteText(int layers, bool emptyFirstLayer = false)
{
    // An empty first layer still gets its SpriteInfo element, so the layer count stays as asked
    // and layer 0 alone lacks frames.
    std::string text = "<Sprite>\n";
    for (int layer = 0; layer < layers; ++layer)
    {
        text += "<SpriteInfo Layer=\"" + std::to_string(layer) + "\">";
        // The condition is tested before the first pass, so an emptied layer 0 gets no frame at
        // all while the others get three.
        for (int frame = 0; frame < 3 && !(emptyFirstLayer && layer == 0); ++frame)
            text += "<FrameInfo Right=\"32\" Bottom=\"32\" CutRight=\"32\" CutBottom=\"32\" A=\"255\"/>";
        text += "</SpriteInfo>\n";
    }
    return text + "</Sprite>\n";
}

class TilePainting : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void LoadSprite(int layers, bool emptyFirstLayer = false)
    {
        const std::filesystem::path file = folder_ / "Tile.spr";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load opens the file.
        std::ofstream(file) << SpriteText(layers, emptyFirstLayer);
        std::string path = file.string();
        // The sprite is given its path with backslashes, as the program spells paths.
        std::replace(path.begin(), path.end(), '/', '\\');
        ASSERT_TRUE(sprite_.Load(path, &renderer_));
    }

    // Gathers the cells in the order the painter visits them, without drawing, so a test can check
    // both the positions and the order.
    static std::vector<Point> Cells(const TarnView::TilePainter& painter)
    {
        std::vector<Point> cells;
        painter.ForEachCell([&cells](const Point& point) { cells.push_back(point); });
        return cells;
    }

    std::filesystem::path folder_ = TarnTest::TempPath("tarn-game-tiles");
    TarnView::Direct2D renderer_;
    TarnView::Sprite2D sprite_;
    // The scroll painter is given the addresses of these two values. They are members, so they
    // outlive the painters, which are locals of the tests.
    int32_t scrollX_ = 0;
    int32_t scrollY_ = 0;
};

TEST_F(TilePainting, WithoutScrollCoversTheClipIncludingItsFarEdges)
{
    // Seven layers are the fewest that work, because the tile is layer 6.
    LoadSprite(7);
    TarnView::TilePainterScroll painter({0, 0, 1024, 768}, &scrollX_, &scrollY_);
    painter.SetSprite(&sprite_);
    const std::vector<Point> cells = Cells(painter);
    // 1024 / 32 is 32 and 768 / 32 is 24; the column and the row that start exactly on the far
    // edges are added, which makes 33 and 25.
    ASSERT_EQ(cells.size(), 33u * 25u) << "columns 0 to 32 and rows 0 to 24";
    EXPECT_EQ(cells.front(), (Point{0, 0}));
    EXPECT_EQ(cells[1], (Point{0, 32})) << "column by column";
    EXPECT_EQ(cells.back(), (Point{1024, 768}));
}

TEST_F(TilePainting, ScrolledRightDrawsEveryColumnShiftedLeft)
{
    LoadSprite(7);
    // A scroll of 256 is eight whole tiles.
    scrollX_ = 256;
    TarnView::TilePainterScroll painter({0, 0, 1024, 768}, &scrollX_, &scrollY_);
    painter.SetSprite(&sprite_);
    const std::vector<Point> cells = Cells(painter);
    // The columns start at 0, 32 and so on up to 1248, which makes 40 of them; the rows stay at 25
    // because scrollY_ is 0.
    ASSERT_EQ(cells.size(), 40u * 25u);
    EXPECT_EQ(cells.front(), (Point{-256, 0})) << "cells off the left edge are still drawn";
    // The last column, 39 * 32 = 1248, is shifted by the scroll to 992.
    EXPECT_EQ(cells.back(), (Point{1248 - 256, 768}));
}

TEST_F(TilePainting, TheFixedPainterUsesTheClipOrigin)
{
    LoadSprite(7);
    // The clip starts off the 32-pixel grid, so cells counted from 0 would show up here. It is 64
    // wide and 64 high, which gives three columns and three rows with both far edges included.
    TarnView::TilePainter painter({100, 50, 164, 114});
    painter.SetSprite(&sprite_);
    EXPECT_EQ(Cells(painter), (std::vector<Point>{{100, 50},
                                                  {100, 82},
                                                  {100, 114},
                                                  {132, 50},
                                                  {132, 82},
                                                  {132, 114},
                                                  {164, 50},
                                                  {164, 82},
                                                  {164, 114}}));
}

TEST_F(TilePainting, ASpriteWithoutTheTileLayerPaintsNothingAndSaysSoOnce)
{
    // Six layers are numbered 0 to 5, one short of the tile's layer.
    LoadSprite(6);
    TarnView::TilePainterScroll painter({0, 0, 1024, 768}, &scrollX_, &scrollY_);
    painter.SetSprite(&sprite_);
    // The capture starts after the load, so the load's own lines stay out of the counts.
    TarnTest::LogCapture log;
    painter.Paint();
    // The second call meets the same state and must not add a second line.
    painter.Paint();
    EXPECT_EQ(log.Count("TarnView::TilePainter::Paint The sprite has 6 layers, the tile is layer 6."), 1u);
}

// The tile's size comes from layer 0: without a frame there it is unknown. Painting every frame
// must not log a line every frame.
TEST_F(TilePainting, ASpriteWithAnEmptyFirstLayerPaintsNothingAndSaysSoOnce)
{
    // Seven layers, so the tile layer is there and the size is the one thing that cannot be found.
    LoadSprite(7, true);
    // Confirms the setup: with a frame in layer 0 the rest of the test would prove nothing.
    ASSERT_EQ(sprite_.GetFrameCount(0), 0u);
    TarnView::TilePainterScroll painter({0, 0, 1024, 768}, &scrollX_, &scrollY_);
    painter.SetSprite(&sprite_);
    TarnTest::LogCapture log;
    for (int frame = 0; frame < 60; ++frame)
        painter.Paint();
    EXPECT_TRUE(Cells(painter).empty());
    // GetRect logs an error whenever layer 0 has no frame, so the painter has to look for the
    // frame before it asks for the rectangle.
    EXPECT_EQ(log.Count("TarnView::Sprite2D::GetRect"), 0u);
    EXPECT_EQ(log.Count("TarnView::TilePainter::Paint The sprite's layer 0 has no frame"), 1u);
    // One line in total for 60 paints and the cell walk, whatever its wording.
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
