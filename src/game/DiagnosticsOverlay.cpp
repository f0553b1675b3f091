// The diagnostics overlay: samples kept for the last second, log records taken through a log
// callback, the sound layer's playing count, the last reload and check, and the lines drawn
// top-left.
#include "game/DiagnosticsOverlay.h"

#include "core/KeyState.h"
#include "game/LiveReload.h"
#include "log/Logger.h"
#include "platform/system/System.h"
#include "sound/SoundPlayer.h"
#include "view/DirectX.h"

#include <algorithm>
#include <cstdio>

namespace OV
{
namespace
{

// The constructor registers the log callback under this key and the destructor removes it by the
// same key.
constexpr int OVERLAY_LOG_KEY = 705;
constexpr uint32_t SECOND_MS = 1000;
constexpr int32_t TEXT_SIZE = 14;
constexpr int32_t LINE_STEP = 18;
constexpr int32_t MARGIN = 8;

std::string Milliseconds(double ms)
{
    char text[32];
    // Rounds to two decimals, so 16.666 becomes "16.67"; the size limit cuts a longer number short
    // instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "%.2f", ms);
    return text;
}

// The last check's summary, and its first problem when it found one.
void AddCheckLines(std::vector<DiagnosticsOverlay::Line>& lines, const LiveReload::CheckResult& check)
{
    // Until a check has run there is no result to show, so no line is added.
    if (!check.ran)
    {
        return;
    }
    const uint32_t color = check.clean ? DiagnosticsOverlay::TEXT_COLOR : DiagnosticsOverlay::ALERT_COLOR;
    lines.push_back({Platform::Utf8ToAnsi(check.summary), color});
    if (!check.firstProblem.empty())
    {
        lines.push_back({Platform::Utf8ToAnsi(check.firstProblem), color});
    }
}

} // namespace

DiagnosticsOverlay::DiagnosticsOverlay()
{
    // The callback keeps a pointer to this object, so it must be removed before the object goes; a
    // copy would not be registered.
    Tarn::TarnLogger::Instance().RegisterCallback(OVERLAY_LOG_KEY,
                                                  [this](int level, const std::string&, const char* message)
                                                  { TakeLogRecord(level, message); });
}

DiagnosticsOverlay::~DiagnosticsOverlay()
{
    Tarn::TarnLogger::Instance().RemoveCallback(OVERLAY_LOG_KEY);
}

template <typename T> void DiagnosticsOverlay::KeepLastSecond(std::deque<T>& samples, uint32_t now)
{
    // Lets one loop serve both deques: log samples are bare ticks, frame samples carry theirs in a
    // field.
    auto tick = [](const auto& sample)
    {
        if constexpr (std::is_same_v<T, uint32_t>)
        {
            return sample;
        }
        else
        {
            return sample.tick;
        }
    };
    // Samples are in time order, so the loop can stop at the first young one. The unsigned
    // difference survives the counter's wrap: now 200 and tick 4294967096 give 400, which is kept.
    // An age of exactly 1000 is dropped.
    while (!samples.empty() && now - tick(samples.front()) >= SECOND_MS)
    {
        samples.pop_front();
    }
}

void DiagnosticsOverlay::TakeLogRecord(int level, const char* message)
{
    // The tick is read under the lock too, which keeps logTicks_ in time order across threads.
    std::lock_guard<std::mutex> hold(logLock_);
    logTicks_.push_back(Platform::GetTickCount());
    // Records of every level count towards the rate, but only those from LOG_ALARM up keep their
    // text.
    if (level < Tarn::LOG_ALARM)
    {
        return;
    }
    logLines_.emplace_back(message);
    if (logLines_.size() > KEPT_LOG_LINES)
    {
        logLines_.pop_front();
    }
}

void DiagnosticsOverlay::Observe(const TarnView::DirectX& renderer)
{
    const bool down = Tarn::KeyState::IsDown(TOGGLE_KEY);
    // Only the change from up to down toggles, so holding the key flips the overlay once.
    if (down && !keyWasDown_)
    {
        shown_ = !shown_;
    }
    keyWasDown_ = down;
    const uint32_t now = Platform::GetTickCount();
    // A pass without a new frame adds no sample, so no frame is counted twice.
    if (renderer.GetFrameCount() != framesSeen_)
    {
        framesSeen_ = renderer.GetFrameCount();
        frames_.push_back({now, renderer.GetLastUpdateMs(), renderer.GetLastDrawMs()});
    }
    // Runs even without a new frame, so the rate falls to 0 when drawing stops.
    KeepLastSecond(frames_, now);
}

std::vector<DiagnosticsOverlay::Line> DiagnosticsOverlay::Lines(TarnView::DirectX& renderer,
                                                                const LiveReload& reload) const
{
    double updateSum = 0, updateWorst = 0, drawSum = 0, drawWorst = 0;
    for (const FrameSample& frame : frames_)
    {
        updateSum += frame.updateMs;
        drawSum += frame.drawMs;
        updateWorst = std::max(updateWorst, frame.updateMs);
        drawWorst = std::max(drawWorst, frame.drawMs);
    }
    // With no samples the divisor is 1, giving 0.00 instead of dividing zero by zero.
    const double count = double(std::max<size_t>(1, frames_.size()));
    const TarnView::TextureManager* textures = renderer.GetTextureManager();
    std::vector<Line> lines = {
        {"FPS " + std::to_string(frames_.size()), TEXT_COLOR},
        {"Update ms mean " + Milliseconds(updateSum / count) + " worst " + Milliseconds(updateWorst),
         TEXT_COLOR},
        {"Draw ms mean " + Milliseconds(drawSum / count) + " worst " + Milliseconds(drawWorst), TEXT_COLOR},
        {"Draw calls " + std::to_string(renderer.GetDrawCalls()), TEXT_COLOR},
        {"Textures " + std::to_string(textures ? textures->FileCount() + textures->CreatedCount() : 0) +
             " Glyphs " + std::to_string(renderer.GetFreeType2().CachedGlyphCount()),
         TEXT_COLOR},
    };
    std::lock_guard<std::mutex> hold(logLock_);
    // The time is read after locking: a tick later than now would give a huge unsigned difference
    // and be dropped as old.
    KeepLastSecond(logTicks_, Platform::GetTickCount());
    lines.push_back({"Log records/s " + std::to_string(logTicks_.size()), TEXT_COLOR});
    lines.push_back({"Sounds playing " + std::to_string(Tarn::SoundPlayer::PlayingCount()), TEXT_COLOR});
    for (const std::string& line : logLines_)
    {
        lines.push_back({line, ALERT_COLOR});
    }
    if (reload.Reloads() > 0)
    {
        // Gives "Reload 2 ok", or "Reload 2: " and the error in the alert colour.
        lines.push_back(
            {"Reload " + std::to_string(reload.Reloads()) +
                 (reload.LastError().empty() ? " ok" : ": " + Platform::Utf8ToAnsi(reload.LastError())),
             reload.LastError().empty() ? TEXT_COLOR : ALERT_COLOR});
    }
    AddCheckLines(lines, reload.LastCheck());
    return lines;
}

void DiagnosticsOverlay::Draw(TarnView::DirectX& renderer, const LiveReload& reload) const
{
    // Does not look at shown_, so the caller decides whether to draw. Lines start at y 8, 26, 44
    // and so on.
    int32_t y = MARGIN;
    for (const Line& line : Lines(renderer, reload))
    {
        renderer.DrawText(line.text, {MARGIN, y}, TEXT_SIZE, line.color);
        y += LINE_STEP;
    }
}

} // namespace OV
