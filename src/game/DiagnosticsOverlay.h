// The diagnostics overlay, toggled with F3 in any build: frame rate, the update and draw times of
// the last second, the last frame's draw calls, textures and cached glyphs, log records per second,
// sounds playing, the last five error and alarm lines (in red), the last reload and the last check
// of the game's files, drawn with the SDK's own text over the game.
#pragma once

#include "platform/window/WindowMessages.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace TarnView
{
class DirectX;
}

namespace OV
{

class LiveReload;

class DiagnosticsOverlay
{
public:
    static constexpr unsigned TOGGLE_KEY = Platform::VK_F3;
    static constexpr size_t KEPT_LOG_LINES = 5;
    static constexpr uint32_t TEXT_COLOR = 0xFF00FF00;
    static constexpr uint32_t ALERT_COLOR = 0xFFFF0000;

    struct Line
    {
        std::string text; // in the game's code page, as the renderer draws it
        uint32_t color;
    };

    DiagnosticsOverlay();
    ~DiagnosticsOverlay();
    DiagnosticsOverlay(const DiagnosticsOverlay&) = delete;
    DiagnosticsOverlay& operator=(const DiagnosticsOverlay&) = delete;

    bool IsShown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // Once per pass of the game's loop: a press of the toggle key, and the times of a frame run
    // since the last pass.
    void Observe(const TarnView::DirectX& renderer);
    // The lines, top to bottom.
    std::vector<Line> Lines(TarnView::DirectX& renderer, const LiveReload& reload) const;
    void Draw(TarnView::DirectX& renderer, const LiveReload& reload) const;

private:
    struct FrameSample
    {
        uint32_t tick;
        double updateMs;
        double drawMs;
    };

    void TakeLogRecord(int level, const char* message);
    // Drops what is older than a second before now.
    template <typename T> static void KeepLastSecond(std::deque<T>& samples, uint32_t now);

    bool shown_ = false;
    bool keyWasDown_ = false;
    uint64_t framesSeen_ = 0;
    std::deque<FrameSample> frames_;
    mutable std::mutex logLock_; // records come from any logging thread
    mutable std::deque<uint32_t> logTicks_;
    std::deque<std::string> logLines_;
};

} // namespace OV
