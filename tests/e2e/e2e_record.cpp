// olvane --record: a session played in-process with keys at chosen frames is recorded, and the
// recording played by olvane-replay ends in the same state as the session did.
#include "ReplayRun.h"

#include "../../app/olvane/SessionRecorder.h"
#include "GameState.h"
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "game/Entry.h"
#include "game/Main.h"
#include "game/Random.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;

// Runs the game in-process for `frames` frames, pressing and releasing keys before given frames.
class Session
{
public:
    using Presses = std::multimap<uint64_t, std::pair<unsigned, bool>>; // frame -> key, down
    // What an input method delivers, as SDL's text events: editing text (a composition) or input text.
    struct Typing
    {
        bool editing;
        std::string utf8;
    };
    using Texts = std::multimap<uint64_t, Typing>;

    Session(Presses presses, uint64_t frames, Texts texts = {})
        : presses_(std::move(presses)), texts_(std::move(texts)), frames_(frames)
    {
    }

    // The state line just before the window closed.
    std::string Play(SessionRecorder& recorder)
    {
        Platform::SetHeadless(true);
        Platform::Clock* previous = Platform::SetClock(&clock_);
        Platform::ClearMessages();
        OV::UseFixedSeed(1);
        recorder.Start();
        Platform::SetMessageSource([this] { OnIdle(); });
        OlvaneEntry("");
        Platform::SetMessageSource({});
        Platform::UnregisterClass("Olvane");
        Platform::SetClock(previous);
        Platform::SetHeadless(false);
        Platform::ClearMessages();
        return lastState_;
    }

private:
    void OnIdle()
    {
        auto* game = static_cast<Main*>(Tarn::EnvironmentManager::GetInstance());
        if (!game || closed_)
            return;
        if (!started_)
        {
            started_ = true; // the frame timer starts in this pass
            return;
        }
        game->GetRenderer().ResetFrameTimer();
        const uint64_t frame = game->GetRenderer().GetFrameCount();
        auto [typedFirst, typedLast] = texts_.equal_range(frame);
        if (typedFirst != typedLast)
        {
            const Platform::WindowHandle window = Tarn::WindowUtil::GetMainWindow();
            for (auto typed = typedFirst; typed != typedLast; ++typed)
            {
                if (typed->second.editing)
                    Platform::SimulateTextEditing(window, typed->second.utf8, 0, 0);
                else
                    Platform::SimulateTextInput(window, typed->second.utf8);
            }
            texts_.erase(typedFirst, typedLast);
            return;
        }
        auto [first, last] = presses_.equal_range(frame);
        if (first != last)
        {
            for (auto press = first; press != last; ++press)
                Platform::SimulateKey(Tarn::WindowUtil::GetMainWindow(), press->second.first,
                                      press->second.second);
            presses_.erase(first, last);
            return;
        }
        if (frame < frames_)
        {
            clock_.AdvanceMicroseconds(16667);
            return;
        }
        lastState_ = Replay::StateLine(*game, frame);
        closed_ = Platform::SimulateCloseBox(Tarn::WindowUtil::GetMainWindow());
    }

    Presses presses_;
    Texts texts_;
    uint64_t frames_;
    Platform::ManualClock clock_;
    bool started_ = false;
    bool closed_ = false;
    std::string lastState_;
};

TEST(Record, ARecordedSessionReplaysToTheSameState)
{
    SessionRecorder recorder(1);
    Session session({{0, {VK_RETURN, true}},
                     {1, {VK_SPACE, true}},
                     {7, {VK_SPACE, false}},
                     {7, {VK_RETURN, false}},
                     {20, {VK_RIGHT, true}},
                     {70, {VK_DOWN, true}},
                     {100, {VK_DOWN, false}},
                     {260, {VK_RIGHT, false}}},
                    300);
    const E2E::State live = E2E::ParseState(session.Play(recorder));
    ASSERT_EQ(live.at("mode"), "2");
    ASSERT_NE(live.at("hero_x"), "0");

    const std::string script = recorder.Script();
    EXPECT_NE(script.find("key down RETURN"), std::string::npos) << script;
    EXPECT_NE(script.find("key up RIGHT"), std::string::npos) << script;

    E2E::Scratch scratch("record");
    const E2E::ReplayResult replayed = E2E::RunReplay(OLVANE_REPLAY_PATH, script + "state\n", scratch.Root());
    ASSERT_EQ(replayed.status, 0) << replayed.errors << script;
    ASSERT_EQ(replayed.states.size(), 1u);
    for (const char* key : {"frame", "mode", "party", "hero_x", "hero_y", "dir", "scroll_x", "scroll_y"})
        EXPECT_EQ(replayed.states[0].at(key), live.at(key)) << key << "\n" << script;
}

// Korean typed as an input method delivers it: each syllable composed jamo by jamo, committed as
// the next begins or with the blank that ended it (a script line cannot end in a blank); plain
// letters as input text; a syllable left composing at the end.
TEST(Record, TypedKoreanReplaysToTheSameCommittedTextAndComposition)
{
    SessionRecorder recorder(1);
    Session session({}, 80,
                    {{10, {true, "\xE3\x85\x8E"}},   // ㅎ
                     {12, {true, "\xED\x95\x98"}},   // 하
                     {14, {true, "\xED\x95\x9C"}},   // 한
                     {16, {false, "\xED\x95\x9C"}},  // 한 committed as ㄱ begins
                     {16, {true, "\xE3\x84\xB1"}},   // ㄱ
                     {18, {true, "\xEA\xB8\x80"}},   // 글
                     {24, {false, "\xEA\xB8\x80 "}}, // 글 committed with the blank that ended it
                     {24, {true, ""}},               // the composition ends
                     {30, {false, "o"}},             // plain letters
                     {31, {false, "k"}},
                     {40, {true, "\xE3\x84\xB4"}}}); // ㄴ, left composing
    const E2E::State live = E2E::ParseState(session.Play(recorder));
    ASSERT_EQ(live.at("ime_committed"), "\xED\x95\x9C\xEA\xB8\x80%20ok");
    ASSERT_EQ(live.at("ime_composition"), "\xE3\x84\xB4");

    const std::string script = recorder.Script();
    for (const char* line : {"\nime compose \xED\x95\x98\n", "\nime commit \xED\x95\x9C\n", "\nime end\n",
                             "\nchar 111\n", "\nchar 107\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;

    E2E::Scratch scratch("record-ime");
    const E2E::ReplayResult replayed = E2E::RunReplay(OLVANE_REPLAY_PATH, script + "state\n", scratch.Root());
    ASSERT_EQ(replayed.status, 0) << replayed.errors << script;
    ASSERT_EQ(replayed.states.size(), 1u);
    for (const char* key : {"frame", "ime_committed", "ime_composition"})
        EXPECT_EQ(replayed.states[0].at(key), live.at(key)) << key << "\n" << script;
}

TEST(Record, ARecordingThatCannotBeWrittenIsAFailureWithItsReason)
{
    SessionRecorder recorder(1);
    std::string reason;
    EXPECT_FALSE(recorder.Write("/dev/full", &reason)); // a full disk
    EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
    reason.clear();
    EXPECT_FALSE(recorder.Write("/nonexistent-folder/session.replay", &reason));
    EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
}

} // namespace
