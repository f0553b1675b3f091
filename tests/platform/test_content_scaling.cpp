// Scaled window content: where the picture lies in a window of any size, and where a point of the
// window lands in the content.
#include "platform/window/ContentScaling.h"

#include <gtest/gtest.h>

namespace
{

using Platform::ContentPlacement;
using Platform::PlaceContent;
using Platform::Point;
using Platform::ScalingMode;

TEST(ContentScaling, ThePictureKeepsItsAspectAndIsCentredWithBars)
{
    struct Case
    {
        int clientWidth;
        int clientHeight;
        ScalingMode mode;
        ContentPlacement expected;
    };
    const Case cases[] = {
        {1024, 768, ScalingMode::Fit, {0, 0, 1024, 768}},
        {1024, 768, ScalingMode::Integer, {0, 0, 1024, 768}},
        {2048, 1536, ScalingMode::Fit, {0, 0, 2048, 1536}},
        {1920, 1080, ScalingMode::Fit, {240, 0, 1440, 1080}}, // wider: bars left and right
        {800, 600, ScalingMode::Fit, {0, 0, 800, 600}},       // same aspect, smaller
        {800, 800, ScalingMode::Fit, {0, 100, 800, 600}},     // taller: bars above and below
        {1920, 1080, ScalingMode::Integer, {448, 156, 1024, 768}},
        {3840, 2160, ScalingMode::Integer, {896, 312, 2048, 1536}},
        {2100, 1600, ScalingMode::Integer, {26, 32, 2048, 1536}},
        {800, 600, ScalingMode::Integer, {0, 0, 800, 600}}, // below one whole factor: as Fit
        {1025, 769, ScalingMode::Fit, {0, 0, 1025, 768}},
        {1, 1, ScalingMode::Fit, {0, 0, 1, 1}},
        {0, 600, ScalingMode::Fit, {}},
        {800, -1, ScalingMode::Integer, {}},
    };
    for (const Case& c : cases)
    {
        const ContentPlacement placed = PlaceContent(c.clientWidth, c.clientHeight, 1024, 768, c.mode);
        EXPECT_EQ(placed, c.expected)
            << c.clientWidth << "x" << c.clientHeight << " " << Platform::ScalingModeName(c.mode) << ": got "
            << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
    }
    EXPECT_EQ(PlaceContent(800, 600, 0, 768, ScalingMode::Fit), ContentPlacement{});
}

TEST(ContentScaling, WindowPointsLandInTheContentWhereTheyAreSeen)
{
    struct Case
    {
        ContentPlacement placement;
        Point client;
        Point expected;
    };
    const ContentPlacement wide{240, 0, 1440, 1080}; // 1920x1080, 45/32 of the content
    const ContentPlacement half{0, 0, 512, 384};
    const Case cases[] = {
        {{0, 0, 1024, 768}, {17, 700}, {17, 700}},
        {wide, {240, 0}, {0, 0}},
        {wide, {240 + 45, 45}, {32, 32}},
        {wide, {240 + 45 * 16, 45 * 12}, {512, 384}},
        {wide, {1679, 1079}, {1023, 767}}, // the last pixel of the picture
        {wide, {1680, 540}, {1024, 384}},  // the bar on the right: past the content's edge
        {wide, {0, 540}, {-171, 384}},     // the bar on the left: before it
        {wide, {239, 0}, {-1, 0}},
        {half, {511, 383}, {1022, 766}},
        {{}, {5, 6}, {5, 6}}, // nothing placed: the point as it is
    };
    for (const Case& c : cases)
    {
        const Point point = Platform::ClientToContent(c.placement, 1024, 768, c.client);
        EXPECT_EQ(point, c.expected) << "client " << c.client.x << "," << c.client.y << " gave " << point.x
                                     << "," << point.y;
    }
}

TEST(ContentScaling, ScalingModesHaveNamesBothWays)
{
    for (const ScalingMode mode : {ScalingMode::Fit, ScalingMode::Integer})
        EXPECT_EQ(Platform::ScalingModeFromName(Platform::ScalingModeName(mode)), mode);
    for (const char* name : {"", "Fit", "stretch", "integer "})
        EXPECT_FALSE(Platform::ScalingModeFromName(name)) << name;
}

} // namespace
