// Shared pieces of the widget tests: a sprite file for buttons, mouse messages through the real
// input dispatchers, and a widget that records what happens to it.
#pragma once

#include "core/WindowUtil.h"
#include "platform/audio/Audio.h"
#include "platform/window/WindowMessages.h"
#include "view/Gui.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace GuiTest
{

// Layer 0: frame 0 cuts the red left half of Button.bmp, frame 1 the green right half; 20 x 10.
constexpr const char* BUTTON_SPRITE =
    "<Sprite><SpriteInfo Layer=\"0\" TextureName=\"Button.bmp\">"
    "<FrameInfo CutLeft=\"0\" CutTop=\"0\" CutRight=\"20\" CutBottom=\"10\" Right=\"20\" Bottom=\"10\""
    " R=\"255\" G=\"255\" B=\"255\" A=\"255\"/>"
    "<FrameInfo CutLeft=\"20\" CutRight=\"40\"/>"
    "</SpriteInfo></Sprite>";

// A 40 x 10 24-bit BMP, red on the left half and green on the right.
inline void WriteButtonImage(const std::filesystem::path& path)
{
    constexpr int width = 40, height = 10, rowBytes = width * 3;
    const auto put32 = [](std::ofstream& out, uint32_t v)
    { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [](std::ofstream& out, uint16_t v)
    { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("BM", 2);
    put32(out, 54 + rowBytes * height);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i)
    {
        put32(out, 0);
    }
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const char bgr[3] = {0, char(x < 20 ? 0 : 255), char(x < 20 ? 255 : 0)};
            out.write(bgr, 3);
        }
    }
}

// Writes the button sprite and its image into the folder and returns the sprite's path.
inline std::string WriteButtonSprite(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    WriteButtonImage(folder / "Button.bmp");
    std::ofstream(folder / "Button.spr", std::ios::binary) << BUTTON_SPRITE;
    std::string path = (folder / "Button.spr").string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Mouse messages as the window would send them, through the registered input dispatchers.
inline void Send(unsigned message, unsigned wParam = 0, long lParam = 0)
{
    Tarn::WindowUtil::Dispatch(message, nullptr, wParam, lParam);
}
inline void MoveTo(int x, int y)
{
    Send(Platform::WM_MOUSEMOVE, 0, static_cast<long>((static_cast<uint32_t>(y) << 16) | (x & 0xFFFF)));
}
inline void PressLeft()
{
    Send(Platform::WM_LBUTTONDOWN);
}
inline void ReleaseLeft()
{
    Send(Platform::WM_LBUTTONUP);
}
// Deactivation clears every button flag and the wheel.
inline void Deactivate()
{
    Send(Platform::WM_ACTIVATEAPP, 0);
}

// A widget that keeps a journal of its calls.
class Probe : public TarnView::Gui
{
public:
    explicit Probe(TarnView::DirectX* renderer, std::vector<std::string>* journal = nullptr)
        : journal_(journal)
    {
        renderer_ = renderer;
    }
    Probe(const Probe& other) : Gui(other), journal_(other.journal_) {}

    void Update(float) override { Note("Update"); }
    void Draw(float) override { Note("Draw"); }
    void OnFocus() override { Note("OnFocus"); }
    void OnLostFocus() override { Note("OnLostFocus"); }
    void OnFocusedUpdate() override { Note("OnFocusedUpdate"); }
    void OnEvent(int32_t state) override
    {
        events.push_back(state);
        if (onEvent)
        {
            onEvent(state); // may destroy the probe: nothing after it
        }
    }

    std::string name;
    std::vector<int32_t> events;
    std::function<void(int32_t)> onEvent;

private:
    void Note(const char* what)
    {
        if (journal_)
        {
            journal_->push_back(name + ":" + what);
        }
    }
    std::vector<std::string>* journal_;
};

// Buttons make the shared sound system; keep it off real devices.
inline void QuietAudio()
{
    if (!Platform::AudioSystem::Shared().IsOpen())
    {
        Platform::AudioSystem::Shared().SetOutput({"dummy", ""});
    }
}

} // namespace GuiTest
