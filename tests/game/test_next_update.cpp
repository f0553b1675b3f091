// Work handed to the next frame: run by the mode manager the game wires up, before whichever mode
// is current, so that a mode written without knowing of it still gets it.
#include "game/NextUpdate.h"
#include "view/Direct2D.h"
#include "view/Mode.h"
#include "view/ModeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A mode that knows nothing of scheduled work: it only notes its updates.
class PlainMode : public TarnView::Mode
{
public:
    PlainMode(int32_t number, TarnView::Direct2D* renderer, std::vector<std::string>& journal)
        : Mode(number, renderer), journal_(journal)
    {
    }
    void Draw(float) override {}
    void DrawSprites(float) override {}
    void Update(float) override { journal_.push_back("update " + std::to_string(GetNumber())); }
    void Enter() override {}
    void Leave() override {}

private:
    std::vector<std::string>& journal_;
};

class NextUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modes_ = renderer_.GetModeManager();
        for (int32_t number : {0, 1})
        {
            ASSERT_TRUE(modes_->Register(std::make_unique<PlainMode>(number, &renderer_, journal_)));
        }
        OV::RunScheduledActionsBeforeUpdates(*modes_);
        ASSERT_TRUE(modes_->Active(0));
    }
    void TearDown() override { OV::RunInNextUpdate(nullptr); }

    TarnView::Direct2D renderer_;
    TarnView::ModeManager* modes_ = nullptr;
    std::vector<std::string> journal_;
};

TEST_F(NextUpdate, RunsOnceBeforeWhicheverModeIsCurrent)
{
    OV::RunInNextUpdate([this] { journal_.push_back("action"); });
    modes_->Update(0.1f);
    modes_->Update(0.1f);
    ASSERT_TRUE(modes_->Change(1));
    OV::RunInNextUpdate([this] { journal_.push_back("action"); });
    modes_->Update(0.1f);
    EXPECT_EQ(journal_, (std::vector<std::string>{"action", "update 0", "update 0", "action", "update 1"}));
}

TEST_F(NextUpdate, ALaterActionReplacesOneNotYetRun)
{
    OV::RunInNextUpdate([this] { journal_.push_back("first"); });
    OV::RunInNextUpdate([this] { journal_.push_back("second"); });
    modes_->Update(0.1f);
    EXPECT_EQ(journal_, (std::vector<std::string>{"second", "update 0"}));
}

// A replay's fault unwinds out of the frame: the next frame must not fault again.
TEST_F(NextUpdate, AnActionThatThrowsIsNotRunAgain)
{
    int runs = 0;
    OV::RunInNextUpdate(
        [&runs]
        {
            ++runs;
            throw std::runtime_error("fault");
        });
    EXPECT_THROW(modes_->Update(0.1f), std::runtime_error);
    modes_->Update(0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(journal_, (std::vector<std::string>{"update 0"}));
}

} // namespace
