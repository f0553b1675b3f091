// The environment an application runs in: it creates the window, runs the main loop and ends it.
#pragma once

namespace Tarn
{

class EnvironmentInterface
{
public:
    virtual ~EnvironmentInterface() = default;
    // Opens the environment and starts the application; returns when it has ended.
    virtual bool Create() = 0;
    // Ends the application (its shut-down hook).
    virtual void Destroy() = 0;
    virtual void Loop() = 0;
    virtual void Run() = 0;
};

} // namespace Tarn
