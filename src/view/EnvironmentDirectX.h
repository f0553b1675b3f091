// EnvironmentDirectX: the game's environment, a main window and the main loop around the
// application's steps.
#pragma once

#include "core/EnvironmentInterface.h"
#include "core/WindowUtil.h"

#include <string>

namespace TarnView
{

class EnvironmentDirectX : public Tarn::EnvironmentInterface
{
public:
    // Creates nothing yet: the window comes with Create.
    EnvironmentDirectX(const Tarn::WindowRect& rect, const std::string& name);
    ~EnvironmentDirectX() override = default;

    // Opens the main window with a client area of the rectangle, shows it and starts the
    // application (whose start-up runs the main loop). False, with the manager stopped, when the
    // window or the start-up fails.
    bool Create() override;
    void Destroy() override;
    // Steps the application while it runs; a fault inside one step does not end the loop.
    void Loop() override;
    void Run() override;

    Tarn::WindowHandle GetWindow() const { return window_; }

private:
    std::string name_;
    Tarn::WindowHandle window_ = nullptr;
    Tarn::WindowRect rect_;
};

} // namespace TarnView
