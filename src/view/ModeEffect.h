// What a mode's enter or leave effect needs of an animation: the four operations below.
// Animation2D provides them; the effect path runs them once per drawn frame.
#pragma once

namespace TarnView
{

class ModeEffect
{
public:
    virtual ~ModeEffect() = default;
    virtual void Advance() = 0;
    virtual void Draw() = 0;
    virtual bool IsPlaying() = 0;
    virtual void Rewind() = 0;
};

// The process-wide effects (not owned; null at load: mode changes are then immediate).
void SetEnterEffect(ModeEffect* animation);
void SetLeaveEffect(ModeEffect* animation);
ModeEffect* GetEnterEffect();
ModeEffect* GetLeaveEffect();

// One frame of an effect: advance and draw it; true (after rewinding it) once it has finished,
// and true at once for no effect.
bool StepEffect(ModeEffect* animation);

} // namespace TarnView
