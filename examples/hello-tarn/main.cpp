// hello-tarn: a first game on the Tarn SDK. One mode shows Korean text from a table of its own,
// an animated star, a button with sounds and a name field with IME composition; F12 raises an
// error that the loop reports and survives. `--frames N [--screenshot FILE]` runs it headless;
// `--input FILE` plays a script of keys and typed text (Tarn::InputScript) into it.
#include <tarn/core/EnvironmentManager.h>
#include <tarn/core/InputScript.h>
#include <tarn/core/KeyState.h>
#include <tarn/core/Seh.h>
#include <tarn/core/WindowUtil.h>
#include <tarn/excel/DataLoader.h>
#include <tarn/excel/TableLoader.h>
#include <tarn/ime/ImeDispatchers.h>
#include <tarn/ime/ImeState.h>
#include <tarn/log/Logger.h>
#include <tarn/platform/system/System.h>
#include <tarn/platform/window/Window.h>
#include <tarn/platform/window/WindowMessages.h>
#include <tarn/view/Animation2D.h>
#include <tarn/view/Direct2D.h>
#include <tarn/view/EnvironmentDirectX.h>
#include <tarn/view/GuiButton.h>
#include <tarn/view/Mode.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// ---- the table: a record, its file and fields, and a loader that enlists itself ----
struct Greeting
{
    int Index = 0;
    std::string Text;
    int Size = 0;
};

struct GreetingTable
{
    static constexpr const char* operation = "GreetingLoader::Load";
    static constexpr const char* path = "./XML/Greeting.XML";
    static constexpr const char* listPath = "/GreetingList";
    static constexpr int rank = 1;
    static constexpr bool mustHaveRows = true;
    static constexpr TarnExcel::Field<Greeting> fields[] = {
        {"Index", &Greeting::Index}, {"Text", &Greeting::Text}, {"Size", &Greeting::Size}};
};

// Constructed without a registry, a loader enlists in the SDK's process-wide one, whose Load runs
// every loader of the game.
class GreetingLoader final : public TarnExcel::TableLoader<Greeting, GreetingTable>
{
public:
    GreetingLoader() = default;
};
GreetingLoader greetings; // constructing it is all the registration there is

void LogAlarm(const std::string& text)
{
    Tarn::LogAlarm("%s", text.c_str());
}

// ---- the one mode ----
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t BLUE = 0xFF2040A0;

class HelloMode final : public TarnView::Mode
{
public:
    explicit HelloMode(TarnView::Direct2D* renderer) : Mode(0, renderer) {}

    void Enter() override
    {
        star_.Load("Star.ani", renderer_);
        star_.SetPosition(860, 80);
        button_.Create(renderer_, "Button.spr", "Click.wav", "Hover.wav", [this] { ++clicks_; }, {40, 330});
        button_.SetCaption(Platform::Utf8ToAnsi("눌러 보세요"), 18, 0xFFFFFFFF, 1);
        button_.Attach();
        ImeState::Instance().AttachTarget(&name_); // typed text and composition land in name_
    }
    void Leave() override
    {
        button_.Detach();
        ImeState::Instance().AttachTarget(nullptr);
    }
    void Update(float) override
    {
        const bool f12 = Tarn::KeyState::IsDown(Platform::VK_F12);
        const bool pressed = f12 && !f12WasDown_;
        f12WasDown_ = f12; // before the raise, which leaves the update: once per press
        if (pressed)
            Tarn::RaiseWithInfo("hello-tarn: F12 asks for an error report", 12);
    }
    void Draw(float) override
    {
        TarnView::Point at{40, 40};
        for (const auto& [index, greeting] : greetings.Records())
        {
            renderer_->DrawText(greeting.Text, at, greeting.Size, BLACK);
            at.y += greeting.Size + 24;
        }
        renderer_->DrawText(Platform::Utf8ToAnsi("이름: ") + name_ + "_", {40, 260}, 24, BLUE);
        renderer_->DrawText(Platform::Utf8ToAnsi("누른 횟수: ") + std::to_string(clicks_), {220, 338}, 18,
                            BLACK);
        star_.Update(); // one frame on, drawn, and round again at the end
    }
    void DrawSprites(float) override {}

private:
    TarnView::Animation2D star_;
    TarnView::GuiButton button_;
    std::string name_;
    int clicks_ = 0;
    bool f12WasDown_ = false;
};

// ---- the application: start-up, one loop step, shut-down ----
struct Options
{
    int frames = 0; // 0: until the window is closed
    std::string screenshot;
    std::string input;
};

class Hello final : public Tarn::EnvironmentManager
{
public:
    explicit Hello(const Options& options) : EnvironmentManager("HelloTarn", ""), options_(options) {}

    bool Constructer() override
    {
        if (!renderer_.Init(name_, 60.0f) || !renderer_.GetFreeType2().LoadFont("NanumGothic.ttf") ||
            !TarnExcel::DataLoader::Instance().Load() ||
            (!options_.input.empty() && !input_.Read(options_.input)))
            return false;
        renderer_.SetFrameCapture(!options_.screenshot.empty());
        renderer_.RegisterMode(std::make_unique<HelloMode>(&renderer_));
        renderer_.ActivateFirstMode();
        LogAlarm("hello-tarn started");
        Run();
        return true;
    }
    void Process() override
    {
        input_.FeedUpTo(renderer_.GetFrameCount());
        renderer_.Frame();
        if (options_.frames > 0 && renderer_.GetFrameCount() >= uint64_t(options_.frames))
        {
            if (!options_.screenshot.empty() && !renderer_.SaveScreenshot(options_.screenshot))
                LogAlarm("the screenshot could not be written");
            Stop();
        }
    }
    void Destructer() override { LogAlarm("hello-tarn ended"); }

private:
    Options options_;
    Tarn::InputScript input_;
    TarnView::Direct2D renderer_;
};

} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: hello-tarn [--frames N [--screenshot FILE]] [--input SCRIPT] [--help]\n";
    Options options;
    for (int i = 1; i < argc; i += 2)
    {
        const std::string key = argv[i];
        const bool known = key == "--frames" || key == "--screenshot" || key == "--input";
        if (key == "--help" || !known || i + 1 == argc)
        {
            if (key != "--help")
                std::fprintf(stderr, "hello-tarn: unknown or incomplete switch %s\n", argv[i]);
            std::fputs(usage, key == "--help" ? stdout : stderr);
            return key == "--help" ? 0 : 2;
        }
        if (key == "--frames")
            options.frames = std::atoi(argv[i + 1]);
        else if (key == "--screenshot") // the game runs in its own folder: made absolute first
            options.screenshot = Platform::Utf8ToAnsi(std::filesystem::absolute(argv[i + 1]).string());
        else if (key == "--input")
            options.input = std::filesystem::absolute(argv[i + 1]).string();
    }
    if (options.frames > 0)
        Platform::SetHeadless(true);
    if (!Tarn::WindowUtil::RegisterWindowClass(0, "HelloTarn"))
        return 1;
    InstallImeSupport(); // before the renderer registers the input dispatchers
    Hello hello(options);
    return hello.Start(new TarnView::EnvironmentDirectX({0, 0, 1024, 768}, "HelloTarn")) ? 0 : 1;
}
