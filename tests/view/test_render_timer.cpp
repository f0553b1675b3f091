// The frame loop's catch-up after a stall of 0.1 s under a manual clock. No device is needed: an
// uninitialised renderer still runs its frames.
#include "platform/system/System.h"
#include "view/Direct2D.h"
#include "view/Mode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class CountingMode : public TarnView::Mode
{
public:
    explicit CountingMode(TarnView::Direct2D* renderer) : Mode(0, renderer) {}
    void Draw(float frameTime) override { drawTimes.push_back(frameTime); }
    void DrawSprites(float) override {}
    void Update(float frameTime) override { updateTimes.push_back(frameTime); }
    void Enter() override {}
    void Leave() override {}

    std::vector<float> updateTimes;
    std::vector<float> drawTimes;
};

class RenderTimerTest : public ::testing::Test
{
protected:
    RenderTimerTest() : previous_(Platform::SetClock(&clock))
    {
        auto counting = std::make_unique<CountingMode>(&renderer);
        mode = counting.get();
        renderer.RegisterMode(std::move(counting));
        renderer.ActivateFirstMode();
        renderer.Frame(); // the timer's first pass only starts its count
    }
    ~RenderTimerTest() override { Platform::SetClock(previous_); }

    // Passes until one finds no frame due; the number of frames they ran.
    int PassesUntilIdle()
    {
        const uint64_t before = renderer.GetFrameCount();
        for (int pass = 0; pass < 100; ++pass)
        {
            const uint64_t count = renderer.GetFrameCount();
            renderer.Frame();
            if (renderer.GetFrameCount() == count)
            {
                break;
            }
        }
        return int(renderer.GetFrameCount() - before);
    }

    Platform::ManualClock clock;
    TarnView::Direct2D renderer;
    CountingMode* mode = nullptr;

private:
    Platform::Clock* previous_;
};

} // namespace

TEST_F(RenderTimerTest, StallIsWorkedOffOneFixedFramePerPass)
{
    clock.AdvanceMilliseconds(100);
    renderer.Frame();
    ASSERT_EQ(renderer.GetFrameCount(), 1u);
    EXPECT_NEAR(renderer.GetAccumulator(), 0.1f - 1.0f / 60.0f, 1e-6f);

    const int more = PassesUntilIdle();
    EXPECT_GE(more, 5);
    EXPECT_LE(more, 6) << "about five more frames, one per pass";
    EXPECT_LE(renderer.GetAccumulator(), 0.0f);
    for (float frameTime : mode->updateTimes)
    {
        EXPECT_EQ(frameTime, renderer.GetPeriod());
    }
    EXPECT_EQ(mode->drawTimes, mode->updateTimes);
}
