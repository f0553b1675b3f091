// Mode: one screen of the program with its drawing, per-frame update and enter and leave hooks,
// held by number in the ModeManager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace TarnView
{

class Direct2D;

class Mode
{
public:
    using FrameCallback = std::function<bool()>;

    Mode(int32_t number, Direct2D* renderer);
    virtual ~Mode() = default;
    Mode(const Mode&) = delete;
    Mode& operator=(const Mode&) = delete;

    virtual void Draw(float frameTime) = 0;        // inside the scene, before the widgets
    virtual void DrawSprites(float frameTime) = 0; // inside the sprite batch
    virtual void Update(float frameTime) = 0;
    virtual void Enter() = 0;
    virtual void Leave() = 0;

    // Activation: Enter now, or after the enter effect has played.
    void Open();
    // Leaving for the next mode: Leave and activation of the next one, now or after the leave effect.
    void Close(Mode* next);

    // Asks the process-wide mode manager for a change of mode.
    static bool ChangeMode(int32_t number);

    int32_t GetNumber() const { return number_; }
    bool IsInTransition() const { return transition_; }
    Mode* GetNextMode() const { return next_; }
    bool HasFrameCallback() const { return frameCallback_ != nullptr; }
    // Runs the per-frame callback if there is one; it may remove itself while it runs.
    void RunFrameCallback();

protected:
    Direct2D* renderer_;

private:
    bool EnterEffectStep();
    bool LeaveEffectStep();
    void ActivateNext();
    void InstallFrameCallback(FrameCallback callback);

    int32_t number_;
    bool transition_ = false;
    Mode* next_ = nullptr;
    std::shared_ptr<FrameCallback> frameCallback_;
};

} // namespace TarnView
