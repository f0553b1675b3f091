// Polygons without a device: the reset quad, colours, corners straight and turned, texture
// coordinates and the choice between point sampling and linear filtering.
#include "support/CaseNames.h"
#include "view/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using TarnView::Polygon2D;
using TarnView::Quad;

// Checks the corner, colour and texture arithmetic of a polygon by reading its four vertices back.
// They run clockwise from the top left. Arrange takes two quads that are read differently: the cut
// is left, top, right and bottom in texture pixels, while the destination is x, y, width and
// height. The tolerance is for comparing corners, since turned ones carry rounding errors.
constexpr float TOLERANCE = 0.01f;

// A polygon of the default 32 x 32 size (no texture name).
Polygon2D DefaultPolygon()
{
    Polygon2D polygon;
    EXPECT_TRUE(polygon.LoadTexture(""));
    return polygon;
}

// The reference to a 4 x 2 array makes the compiler reject a table with the wrong number of
// corners, which a plain pointer would let through.
void ExpectCorners(const Polygon2D& polygon, const float (&expected)[4][2])
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(polygon.GetVertex(i).x, expected[i][0], TOLERANCE) << "vertex " << i;
        EXPECT_NEAR(polygon.GetVertex(i).y, expected[i][1], TOLERANCE) << "vertex " << i;
    }
}

TEST(Polygon, ResetQuadCoversTheTextureSize)
{
    Polygon2D polygon = DefaultPolygon();
    EXPECT_EQ(polygon.GetWidth(), 32);
    EXPECT_EQ(polygon.GetHeight(), 32);
    // The columns are x, y, u and v. The values are compared exactly because the reset quad
    // involves no rounding.
    const float corners[4][4] = {{0, 0, 0, 0}, {32, 0, 1, 0}, {32, 32, 1, 1}, {0, 32, 0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const Platform::TexturedVertex& vertex = polygon.GetVertex(i);
        EXPECT_EQ(vertex.x, corners[i][0]);
        EXPECT_EQ(vertex.y, corners[i][1]);
        EXPECT_EQ(vertex.u, corners[i][2]);
        EXPECT_EQ(vertex.v, corners[i][3]);
        EXPECT_EQ(vertex.z, 0.5f);
        EXPECT_EQ(vertex.rhw, 1.0f);
        EXPECT_EQ(vertex.color, 0xFFFFFFFFu);
    }
}

// Colour and rhw stay zero until LoadTexture sets up the quad, so a polygon that was never loaded
// differs from a reset one, which is opaque white.
TEST(Polygon, ANewPolygonIsAllZero)
{
    Polygon2D polygon;
    EXPECT_EQ(polygon.GetWidth(), 0);
    EXPECT_EQ(polygon.GetVertex(2).color, 0u);
    EXPECT_EQ(polygon.GetVertex(2).rhw, 0.0f);
    EXPECT_EQ(polygon.GetTexture(), nullptr);
}

// The colour is packed with alpha in the top byte, then red, green and blue. For example, 255.9,
// 128.5, 0.7 and 127.5 become FF, 80, 00 and 7F, which gives 0x7FFF8000.
struct ColorCase
{
    const char* name;
    float r, g, b, a;
    uint32_t expected;
};

// GoogleTest finds this by argument type, and PrintToStringParamName turns its output into the
// test's name. The text must therefore be letters, digits or underscores and unique within the
// suite.
void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << c.name;
}

class PolygonColors : public ::testing::TestWithParam<ColorCase>
{
};

// Values out of range wrap instead of being clamped: 256 becomes 0 and 257 becomes 1. Callers have
// to limit components themselves.
TEST_P(PolygonColors, AreTruncatedToTheirLowByte)
{
    const ColorCase& c = GetParam();
    Polygon2D polygon = DefaultPolygon();
    polygon.SetColor(c.r, c.g, c.b, c.a);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(polygon.GetVertex(i).color, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Polygon, PolygonColors,
                         ::testing::Values(ColorCase{"White", 255, 255, 255, 255, 0xFFFFFFFF},
                                           ColorCase{"FractionsAreDropped", 255.9f, 128.5f, 0.7f, 127.5f,
                                                     0x7FFF8000},
                                           ColorCase{"OnlyTheLowByteCounts", 256, 257, 1, 0, 0x00000101},
                                           ColorCase{"NanReadsZero", NAN, 16, 32, 255, 0xFF001020}),
                         ::testing::PrintToStringParamName());

// Half a pixel is taken off both coordinates: the left edge is 10 - 0.5 = 9.5 and the right edge
// 10 + 64 - 0.5 = 73.5. The size stays the same.
TEST(Polygon, AnUnturnedDrawMovesTheRectangleHalfAPixel)
{
    Polygon2D polygon = DefaultPolygon();
    polygon.Arrange(Quad{0, 0, 32, 32}, Quad{10, 20, 64, 16}, 0);
    ExpectCorners(polygon, {{9.5f, 19.5f}, {73.5f, 19.5f}, {73.5f, 35.5f}, {9.5f, 35.5f}});
}

// The texture is 32 pixels on a side, so the cut's left edge 8 gives 8 / 32 = 0.25 and its right
// edge 24 gives 0.75.
TEST(Polygon, TextureCoordinatesAreTheCutOverTheTextureSize)
{
    Polygon2D polygon = DefaultPolygon();
    polygon.Arrange(Quad{8, 16, 24, 32}, Quad{0, 0, 16, 16}, 0);
    const float uv[4][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(polygon.GetVertex(i).u, uv[i][0]);
        EXPECT_EQ(polygon.GetVertex(i).v, uv[i][1]);
    }
}

TEST(Polygon, AQuarterTurnTurnsClockwiseAboutTheCentre)
{
    Polygon2D polygon = DefaultPolygon();
    polygon.Arrange(Quad{0, 0, 32, 32}, Quad{0, 0, 40, 20}, 90);
    // About (20, 10) the 40 x 20 rectangle becomes 20 x 40: x 10 to 30, y -10 to 30. The old
    // top-left corner lands top-right, the old top-right bottom-right, and so on.
    ExpectCorners(polygon, {{29.5f, -10.5f}, {29.5f, 29.5f}, {9.5f, 29.5f}, {9.5f, -10.5f}});
}

// The centre is (120, 60), so the top-left corner (100, 50) lands on (140, 70), and taking off the
// half pixel gives (139.5, 69.5).
TEST(Polygon, AHalfTurnSwapsOppositeCorners)
{
    Polygon2D polygon = DefaultPolygon();
    polygon.Arrange(Quad{0, 0, 32, 32}, Quad{100, 50, 40, 20}, 180);
    ExpectCorners(polygon, {{139.5f, 69.5f}, {99.5f, 69.5f}, {99.5f, 49.5f}, {139.5f, 49.5f}});
}

struct FilterCase
{
    const char* what;
    Quad cut;
    Quad destination;
    float angle;
    bool point;
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << TarnTest::CaseName(c.what);
}

class PolygonFilters : public ::testing::TestWithParam<FilterCase>
{
};

// Arrange returns true for point sampling. The destination's position plays no part, as the
// accepted case at (5, 7) shows, but a changed size, a partial cut or a turn calls for linear
// filtering.
TEST_P(PolygonFilters, PointSampleOnlyTheWholeImageAtItsOwnSize)
{
    const FilterCase& c = GetParam();
    Polygon2D polygon = DefaultPolygon();
    EXPECT_EQ(polygon.Arrange(c.cut, c.destination, c.angle), c.point) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Polygon, PolygonFilters,
    ::testing::Values(FilterCase{"whole image at its size", {0, 0, 32, 32}, {5, 7, 32, 32}, 0, true},
                      FilterCase{"stretched", {0, 0, 32, 32}, {5, 7, 64, 32}, 0, false},
                      FilterCase{"part of the image", {0, 0, 16, 32}, {5, 7, 32, 32}, 0, false},
                      FilterCase{"turned", {0, 0, 32, 32}, {5, 7, 32, 32}, 90, false}),
    ::testing::PrintToStringParamName());

// A named texture needs a renderer to load through, so loading fails. Draw still places the
// corners, the right edge at 32 - 0.5 = 31.5, before it finds nothing to draw on.
TEST(Polygon, WithoutARendererThereIsNoTextureToLoad)
{
    Polygon2D polygon;
    EXPECT_FALSE(polygon.LoadTexture("Tile.png"));
    EXPECT_EQ(polygon.GetTexture(), nullptr);
    polygon.Draw(Quad{0, 0, 32, 32}, Quad{0, 0, 32, 32}, 0); // no device: nothing to draw on
    EXPECT_EQ(polygon.GetVertex(1).x, 31.5f) << "the quad is still arranged";
}

} // namespace
