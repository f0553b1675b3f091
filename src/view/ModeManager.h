// ModeManager: owns the modes by number, knows the current one, switches between them and drives
// it once per frame (one update, the scene drawing and the sprite drawing).
#pragma once

#include "view/Mode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace TarnView
{

class DirectX;

class ModeManager
{
public:
    explicit ModeManager(DirectX* renderer);
    ~ModeManager();
    ModeManager(const ModeManager&) = delete;
    ModeManager& operator=(const ModeManager&) = delete;

    // Keyed by the mode's number; a number already taken is refused and the new mode deleted.
    bool Register(std::unique_ptr<Mode> mode);
    Mode* Get(int32_t number);
    // Makes the mode current, opens it and resets the frame accumulator.
    bool Active(int32_t number);
    // Empties the widget list and closes the current mode towards that one (even when it is itself).
    bool Change(int32_t number);
    // Unregisters a mode. The current mode stays alive as current until another one is activated.
    bool Remove(int32_t number);

    // Runs in every frame that updates a mode, after the widgets and before the mode's Update,
    // whichever mode is current: the one place for work a game hands to its next frame, so that
    // no mode can forget it. Null removes it.
    void SetBeforeUpdate(std::function<void()> hook) { beforeUpdate_ = std::move(hook); }

    void Update(float frameTime);
    void Draw(float frameTime);
    void DrawSprites(float frameTime);

    Mode* GetCurrent() const { return current_.get(); }

private:
    // The renderer's widget list (GuiList) in the mode's frame.
    void ClearWidgets();
    void UpdateWidgets(float frameTime);
    void DrawWidgets(float frameTime);

    std::map<int32_t, std::shared_ptr<Mode>> modes_;
    std::shared_ptr<Mode> current_;
    DirectX* renderer_;
    std::function<void()> beforeUpdate_;
};

// The process-wide mode manager, through which modes ask for a change (set by the renderer): the
// last one published whose renderer still lives.
ModeManager* GetModeManager();
void SetModeManager(ModeManager* manager);
// At a renderer's end: the manager published before it, if any, is the process-wide one again.
void WithdrawModeManager(ModeManager* manager);

} // namespace TarnView
