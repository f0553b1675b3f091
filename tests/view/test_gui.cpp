// Widgets without a device: the cursor machine driven by mouse messages through the input
// dispatchers, focus, the list's membership rules, popups, the copy rule and the hand cursor.
#include "GuiFixtures.h"
#include "ModeJournal.h"
#include "platform/window/Cursor.h"
#include "support/LogCapture.h"
#include "test_sprite_files.h"
#include "view/Direct2D.h"
#include "view/GuiButton.h"
#include "view/GuiList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace GuiTest;
using TarnView::GuiButton;
using TarnView::GuiList;

// Drives real buttons and Probe widgets through their list with no device behind the renderer. A
// test queues input with the message helpers, calls Step for one frame, and then reads the
// widget's state, the event numbers the probe collected or the lines in journal_. Input has no
// effect until the next Step, so the number of Step calls is part of what is tested. Cursor input
// is held outside the fixture, which is why it is deactivated before and after a test. The widgets
// belong to the test bodies and are gone before renderer_ and journal_.
class GuiTestBase : public testing::Test
{
protected:
    GuiTestBase() { QuietAudio(); }
    void SetUp() override
    {
        Deactivate();
        MoveTo(0, 0);
    }
    void TearDown() override { Deactivate(); }

    GuiList& List() { return *renderer_.GetGuiList(); }

    // One frame of the widget passes, as the mode manager runs them.
    void Step()
    {
        // The focus pass goes first. The journals expected further down have the focus notices
        // ahead of the widgets' Update lines within one Step, so swapping the calls would change
        // what a frame means here.
        List().UpdateFocus();
        List().Update(1.0f / 60.0f);
    }

    // A listed button at (100, 50), covering x 100..120 and y 50..60.
    std::unique_ptr<GuiButton> MakeButton(TarnView::GuiButton::ClickCallback callback = {},
                                          TarnView::Point at = {100, 50})
    {
        auto button = std::make_unique<GuiButton>();
        // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(button->Create(&renderer_, sprite_, nullptr, nullptr, std::move(callback), at));
        // Create leaves the button out of the list, so without this call no Step would reach it.
        // The order of the Make calls in a test is therefore the list order, which decides who
        // gets a press.
        button->Attach();
        return button;
    }

    // Builds a probe of the same 20 x 10 size that writes "name:step" lines to the shared journal.
    // It keeps pointers to the renderer and the journal, so it must not outlive the fixture.
    std::unique_ptr<Probe> MakeProbe(const std::string& name, TarnView::Point at = {100, 50})
    {
        auto probe = std::make_unique<Probe>(&renderer_, &journal_);
        probe->name = name;
        probe->SetPosition(at);
        EXPECT_TRUE(probe->LoadSprite(sprite_));
        probe->Attach();
        return probe;
    }

    // Must stay ahead of sprite_: members are initialised in declaration order, and the sprite is
    // written into this folder.
    SpriteTest::Folder folder_{"gui"};
    std::string sprite_ = WriteButtonSprite(folder_.Root());
    TarnView::Direct2D renderer_;
    std::vector<std::string> journal_;
};

using GuiStates = GuiTestBase;

// The button's right edge is at 120, so x 121 is the first column outside. Leaving takes effect in
// a single frame, while entering passes through the one-frame state 2 before it settles at 1.
TEST_F(GuiStates, EnteringGivesOneFrameOfTwoThenOneWithTheHoverFrame)
{
    auto button = MakeButton();
    Step();
    EXPECT_EQ(button->GetState(), TarnView::WIDGET_OUTSIDE);
    EXPECT_EQ(button->GetFrame(), 0);

    MoveTo(110, 55);
    Step();
    EXPECT_EQ(button->GetState(), TarnView::WIDGET_ENTER);
    EXPECT_EQ(button->GetFrame(), 1);
    Step();
    EXPECT_EQ(button->GetState(), TarnView::WIDGET_HOVER);
    EXPECT_EQ(button->GetFrame(), 1);

    MoveTo(121, 55);
    Step();
    EXPECT_EQ(button->GetState(), TarnView::WIDGET_OUTSIDE);
    EXPECT_EQ(button->GetFrame(), 0);
}

// With both edges counted, the 20 x 10 sprite at (100, 50) answers on 21 columns and 11 rows. The
// four outside cases each lie one pixel beyond a different edge.
TEST_F(GuiStates, TheCoveredAreaIncludesBothEdges)
{
    auto probe = MakeProbe("p");
    struct Case
    {
        int x, y;
        bool inside;
    };
    for (const Case& c : {Case{100, 50, true}, Case{120, 60, true}, Case{99, 55, false}, Case{121, 55, false},
                          Case{110, 49, false}, Case{110, 61, false}})
    {
        // Input is reset between cases so that one point's result does not carry over into the
        // next.
        Deactivate();
        MoveTo(c.x, c.y);
        Step();
        EXPECT_EQ(probe->GetState() != TarnView::WIDGET_OUTSIDE, c.inside) << c.x << ", " << c.y;
    }
}

// The click belongs to the frame after the press and does not wait for the release. The frames run
// 2, 1, 3, 4, 1, and the callback runs in the frame of state 4. The last Step shows that it does
// not run again.
TEST_F(GuiStates, ALeftPressGivesThreeThenTheClickThenHover)
{
    int clicks = 0;
    auto button = MakeButton([&] { ++clicks; });
    MoveTo(105, 52);
    Step();
    Step();
    PressLeft();
    Step();
    EXPECT_EQ(button->GetState(), TarnView::WIDGET_LEFT_DOWN);
    EXPECT_EQ(List().GetFocused(), button.get());
    EXPECT_EQ(clicks, 0);
    Step(); // the button is still held: the press was reported once
    EXPECT_EQ(button->GetState(), TarnView::WIDGET_LEFT_CLICK);
    EXPECT_EQ(clicks, 1);
    ReleaseLeft();
    Step();
    EXPECT_EQ(button->GetState(), TarnView::WIDGET_HOVER);
    Step();
    EXPECT_EQ(clicks, 1);
}

// Nine Steps give the nine recorded events: 2 on entering, 5 and 6 for the right press, 1 after
// its release, 7 for three wheel frames, then 8 and 1.
TEST_F(GuiStates, RightPressAndWheel)
{
    auto probe = MakeProbe("p");
    MoveTo(105, 52);
    Step();
    Send(Platform::WM_RBUTTONDOWN);
    Step();
    Step();
    Send(Platform::WM_RBUTTONUP);
    Step();
    // The wheel direction stays set until deactivation, so the wheel state holds.
    Send(Platform::WM_MOUSEWHEEL, 120u << 16);
    Step();
    Step();
    Step();
    // Deactivation ends the wheel state but does not move the cursor off the probe: the next frame
    // reports 8 once, and the one after is back at hover, 1.
    Deactivate();
    Step();
    Step();
    EXPECT_EQ(probe->events, (std::vector<int32_t>{2, 5, 6, 1, 7, 7, 7, 8, 1}));
    EXPECT_EQ(List().GetFocused(), nullptr) << "only a left press takes the focus";
}

// A new press restarts the sequence: state 3 is reported again and the click, 4, comes one frame
// later than it otherwise would.
TEST_F(GuiStates, APressOnTheWidgetThatIsAlreadyDownStaysThree)
{
    auto probe = MakeProbe("p");
    MoveTo(105, 52);
    Step();
    PressLeft();
    Step();
    PressLeft(); // a second press message before the next frame
    Step();
    Step();
    EXPECT_EQ(probe->events, (std::vector<int32_t>{2, 3, 3, 4}));
}

// The first Step happens outside the probe and records nothing. The entering frame then uses up
// the waiting press, so 2 is followed by 1 instead of 3 and the focus is not taken. Tests that
// want a press to count must therefore run a Step between moving onto a widget and pressing.
TEST_F(GuiStates, APressPendingWhenTheCursorEntersIsTakenByTheEnteringFrame)
{
    auto probe = MakeProbe("p");
    MoveTo(10, 10);
    PressLeft();
    Step();
    MoveTo(105, 52);
    Step();
    Step();
    EXPECT_EQ(probe->events, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(List().GetFocused(), nullptr);
}

// The first probe covers x 100 to 120 and y 50 to 60, the second x 110 to 130 and y 55 to 65, so
// (115, 57) is in both. Both are entered, but the press is used up by the first and the second
// merely goes on to hover.
TEST_F(GuiStates, WhereWidgetsOverlapOnlyTheFirstListedSeesThePress)
{
    auto first = MakeProbe("first");
    auto second = MakeProbe("second", {110, 55});
    MoveTo(115, 57);
    Step();
    PressLeft();
    Step();
    EXPECT_EQ(first->GetState(), TarnView::WIDGET_LEFT_DOWN);
    EXPECT_EQ(second->GetState(), TarnView::WIDGET_HOVER);
    EXPECT_EQ(List().GetFocused(), first.get());
}

// ---------------------------------------------------------------------------------------------

using GuiFocus = GuiTestBase;

// Within a frame the focus notices come first, then Update for the widgets in list order, then
// OnFocusedUpdate for the one that holds the focus. When the focus moves, the old holder is told
// before the new one.
TEST_F(GuiFocus, APressMovesTheFocusAndEachFrameUpdatesTheFocusedWidget)
{
    auto a = MakeProbe("a", {0, 0});
    auto b = MakeProbe("b", {200, 0});
    MoveTo(5, 5);
    Step();
    // Drops the lines of the entering frame, so that the comparison covers the press frame alone.
    journal_.clear();
    PressLeft();
    Step();
    EXPECT_EQ(journal_, (std::vector<std::string>{"a:OnFocus", "a:Update", "b:Update", "a:OnFocusedUpdate"}));

    MoveTo(205, 5);
    Step();
    journal_.clear();
    PressLeft();
    Step();
    EXPECT_EQ(journal_, (std::vector<std::string>{"a:OnLostFocus", "b:OnFocus", "a:Update", "b:Update",
                                                  "b:OnFocusedUpdate"}));
    EXPECT_EQ(List().GetFocused(), b.get());
}

// Adding a widget that is already listed returns the position of its existing entry. A second
// entry would have it updated twice per frame and leave one behind after a removal.
TEST_F(GuiFocus, AddingTwiceKeepsOneEntry)
{
    auto a = MakeProbe("a");
    const auto entry = List().Add(a.get());
    EXPECT_EQ(*entry, a.get());
    a->Attach();
    EXPECT_EQ(List().Size(), 1u);
}

// Remove and destruction both drop the focus, but Clear does not, so a focused widget may be
// missing from the list.
TEST_F(GuiFocus, RemovingOrDestroyingTheFocusedWidgetClearsTheFocus)
{
    auto a = MakeProbe("a");
    MoveTo(105, 52);
    Step();
    PressLeft();
    Step();
    ASSERT_EQ(List().GetFocused(), a.get());
    List().Remove(a.get());
    EXPECT_EQ(List().GetFocused(), nullptr);
    EXPECT_EQ(List().Size(), 0u);

    a->Attach();
    PressLeft();
    Step();
    ASSERT_EQ(List().GetFocused(), a.get());
    List().Clear(); // the mode change's emptying leaves the focus
    EXPECT_EQ(List().GetFocused(), a.get());
    // The widget is no longer listed here, so its destruction has to clear the focus independently
    // of list membership; otherwise the list would keep a pointer to a dead widget.
    a.reset();
    EXPECT_EQ(List().GetFocused(), nullptr);
}

TEST_F(GuiFocus, AWidgetDestroyedByAnotherOnesClickIsNotVisitedAfterwards)
{
    // Declared ahead of the button because the callback refers to it, and created after the button
    // so that it is the next entry when the click runs. The pass over the list must cope with its
    // next entry disappearing.
    std::unique_ptr<Probe> victim;
    auto button = MakeButton([&] { victim.reset(); });
    victim = MakeProbe("victim", {300, 300});
    MoveTo(105, 52);
    Step();
    PressLeft();
    Step();
    Step(); // the click deletes the probe listed after the button
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(List().Size(), 1u);
    Step();
}

// The sanitizer build turns a use of the destroyed widget into a failure.
TEST_F(GuiFocus, AClickCallbackMayDestroyItsOwnButton)
{
    // Declared empty first so that the callback can refer to the pointer that owns its own button.
    // The click then destroys the button from inside that button's frame, and nothing may touch it
    // afterwards.
    std::unique_ptr<GuiButton> button;
    button = MakeButton([&] { button.reset(); });
    MoveTo(105, 52);
    Step();
    PressLeft();
    Step();
    ASSERT_EQ(List().GetFocused(), button.get());
    Step(); // the click
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(List().Size(), 0u);
    EXPECT_EQ(List().GetFocused(), nullptr);
    Step();
}

// A close button ends its dialog: the button, the panel listed after it and the popup go at once.
TEST_F(GuiFocus, ACloseButtonMayDestroyItsWholeDialog)
{
    struct Dialog
    {
        std::unique_ptr<GuiButton> close;
        std::unique_ptr<Probe> panel;
    };
    auto dialog = std::make_unique<Dialog>();
    dialog->close = MakeButton([&] { dialog.reset(); });
    // The button owns the popup, so destroying the dialog takes three entries out of the list
    // during one click.
    dialog->close->SetPopup(std::make_unique<Probe>(&renderer_), 0, 20);
    // The panel lies exactly over the button. The press still reaches the button because it was
    // listed first.
    dialog->panel = MakeProbe("panel", {100, 50});
    MoveTo(105, 52);
    Step();
    Step(); // resting: the popup shows
    ASSERT_EQ(List().Size(), 3u);
    PressLeft();
    Step();
    Step(); // the click
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(List().Size(), 0u);
    Step();
}

// The press handler runs before the focus is handed over. If the probe is gone by then, the
// previous holder keeps the focus and still gets its OnFocusedUpdate at the end of the same frame.
TEST_F(GuiFocus, AWidgetDestroyedByItsOwnPressDoesNotTakeTheFocus)
{
    auto other = MakeProbe("other", {0, 0});
    MoveTo(5, 5);
    Step();
    PressLeft();
    Step();
    ASSERT_EQ(List().GetFocused(), other.get());

    auto probe = MakeProbe("probe");
    probe->onEvent = [&](int32_t state)
    {
        if (state == TarnView::WIDGET_LEFT_DOWN)
        {
            probe.reset();
        }
    };
    MoveTo(105, 52);
    Step();
    PressLeft();
    Step();
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(List().GetFocused(), other.get()) << "the focus stays where it was";
    EXPECT_EQ(journal_.back(), "other:OnFocusedUpdate");
}

// The hand appears in the entering frame already, one Step after the move, unlike a popup, which
// waits for the resting state.
TEST_F(GuiFocus, TheHandCursorShowsOnlyWhileTheCursorRestsOnAWidget)
{
    auto a = MakeProbe("a");
    const Platform::CursorHandle hand = Platform::LoadStandardCursor(Platform::IDC_HAND);
    const Platform::CursorHandle arrow = Platform::LoadStandardCursor(Platform::IDC_ARROW);
    Step();
    EXPECT_EQ(Platform::GetCursor(), arrow);
    MoveTo(105, 52);
    Step();
    EXPECT_EQ(Platform::GetCursor(), hand);
    MoveTo(5, 5);
    Step();
    EXPECT_EQ(Platform::GetCursor(), arrow);
}

// ---------------------------------------------------------------------------------------------

using GuiWidget = GuiTestBase;

TEST_F(GuiWidget, APopupShowsWhileTheCursorRestsAndHidesOutside)
{
    auto owner = MakeProbe("owner");
    auto popup = std::make_unique<Probe>(&renderer_);
    // The owner takes the popup over in the next line. This plain pointer is kept for asking the
    // list about it and stays valid as long as the owner has the popup.
    Probe* shown = popup.get();
    owner->SetPopup(std::move(popup), 30, 0);
    MoveTo(105, 52);
    Step(); // entering: the popup waits for the resting state
    EXPECT_FALSE(List().Contains(shown));
    Step();
    EXPECT_TRUE(List().Contains(shown));
    MoveTo(5, 5);
    Step();
    EXPECT_FALSE(List().Contains(shown));

    MoveTo(105, 52);
    Step();
    Step();
    owner->Detach();
    EXPECT_EQ(List().Size(), 0u) << "detaching takes the popup along";
}

// No Attach call is needed here: setting a caption puts the widget into the list by itself.
TEST_F(GuiWidget, SetCaptionStoresTheCaptionAndAttaches)
{
    Probe probe(&renderer_);
    probe.SetCaption("card", 16, 0xFF112233, 7);
    EXPECT_EQ(probe.GetCaption(), "card");
    EXPECT_EQ(probe.GetId(), 7);
    EXPECT_TRUE(List().Contains(&probe));
}

// A widget without a renderer has no list to join. Attach, Show and Detach must all accept that,
// and Detach also has to cope with a widget that was never listed.
TEST_F(GuiWidget, WithoutARendererAttachingDoesNothing)
{
    Probe probe(nullptr);
    probe.Attach();
    probe.Show({0, 0});
    EXPECT_EQ(List().Size(), 0u);
    probe.Detach();
}

// A popup has one owner, so copying a button moves it: the copy gets the popup and the source is
// left with none. Position, rectangle, renderer and callback are duplicated.
TEST_F(GuiWidget, ACopiedButtonTakesThePopupOverAndKeepsEverythingElse)
{
    int clicks = 0;
    GuiButton source;
    ASSERT_TRUE(source.Create(&renderer_, sprite_, nullptr, nullptr, [&] { ++clicks; }, {7, 8}));
    source.SetPopup(std::make_unique<Probe>(&renderer_), 1, 2);
    Probe* popup = static_cast<Probe*>(source.GetPopup());

    const GuiButton copy = source;
    EXPECT_EQ(copy.GetPopup(), popup);
    EXPECT_EQ(source.GetPopup(), nullptr);
    EXPECT_EQ(copy.GetPosition(), (TarnView::Point{7, 8}));
    EXPECT_EQ(copy.GetRect(), (TarnView::Rect{0, 0, 20, 10}));
    EXPECT_EQ(copy.GetRenderer(), &renderer_);
    const_cast<GuiButton&>(copy).Click();
    EXPECT_EQ(clicks, 1);

    std::vector<GuiButton> cards(2);
    // The source is const and still loses its popup. Any copy of a button, such as passing it by
    // value, therefore costs the original its popup.
    cards[0] = copy; // assignment hands the popup over too
    EXPECT_EQ(cards[0].GetPopup(), popup);
    EXPECT_EQ(copy.GetPopup(), nullptr);
    // Growing from 2 to 7 elements can move the buttons to new storage, and the popup has to
    // follow its button there.
    cards.resize(7);
    EXPECT_EQ(cards[0].GetPopup(), popup);
}

// The result of Create speaks for the sprite alone. A sound that cannot be loaded costs one log
// line and leaves the sound empty, but the button is still usable.
TEST_F(GuiWidget, CreateReportsTheSpriteAndLeavesASoundThatFailsEmpty)
{
    TarnTest::LogCapture log;
    GuiButton button;
    EXPECT_TRUE(button.Create(&renderer_, sprite_, "", "", {}, {0, 0}));
    EXPECT_FALSE(button.GetClickSound().IsLoaded());
    const std::string notFound = Platform::AudioErrorString(Platform::AUDIO_ERR_FILE_NOTFOUND);
    EXPECT_EQ(log.Count(notFound), 0u) << "empty names load nothing";

    EXPECT_TRUE(button.Create(&renderer_, sprite_, folder_.Path("click.wav").c_str(), nullptr, {}, {0, 0}));
    EXPECT_FALSE(button.GetClickSound().IsLoaded());
    EXPECT_EQ(log.Count(notFound), 1u) << "the sound's own line";
    EXPECT_FALSE(List().Contains(&button)) << "Create does not attach";

    EXPECT_FALSE(button.Create(&renderer_, folder_.Path("missing.spr"), nullptr, nullptr, {}, {0, 0}));
}

// ---------------------------------------------------------------------------------------------

using GuiInModes = GuiTestBase;

// One manager Update includes one pass over the widgets, hence the single event 2. A mode change
// empties the list without destroying anything, so a widget that should appear in the next mode
// has to be attached again.
TEST_F(GuiInModes, TheModeManagerRunsTheWidgetsBeforeTheModeAndAChangeEmptiesTheList)
{
    TarnTest::Journal modes;
    renderer_.RegisterMode(std::make_unique<TarnTest::JournalMode>(0, &renderer_, modes));
    renderer_.RegisterMode(std::make_unique<TarnTest::JournalMode>(1, &renderer_, modes));
    renderer_.ActivateFirstMode();
    auto a = MakeProbe("a");
    MoveTo(105, 52);
    renderer_.GetModeManager()->Update(1.0f / 60.0f);
    EXPECT_EQ(a->events, (std::vector<int32_t>{2}));
    EXPECT_EQ(journal_, (std::vector<std::string>{"a:Update"}));

    renderer_.GetModeManager()->Draw(1.0f / 60.0f);
    EXPECT_EQ(journal_.back(), "a:Draw");

    renderer_.ChangeMode(1);
    EXPECT_EQ(List().Size(), 0u);
    EXPECT_NE(a, nullptr) << "the widgets themselves live on";
}

} // namespace
