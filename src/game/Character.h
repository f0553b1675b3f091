// Character: one playable figure with a class, a tribe, nine stats drawn inside the class's
// ranges, a card image, and on the map a position, a walking direction and a walking animation.
#pragma once

#include "core/OwnedPtr.h"
#include "game/Tribe.h"
#include "view/Animation2D.h"

#include <cstdint>
#include <string>

namespace TarnView
{
class DirectX;
}

namespace OV
{

// The nine stats, in the order of the character record.
struct Stats
{
    int32_t Hp = 0;
    int32_t Speed = 0;
    int32_t Str = 0;
    int32_t Dex = 0;
    int32_t Agi = 0;
    int32_t Phy = 0;
    int32_t Int = 0;
    int32_t Wis = 0;
    int32_t Luck = 0;
};

// Walking directions; each is also the layer of the animation that is drawn.
enum Direction : int32_t
{
    DIRECTION_DOWN = 0,
    DIRECTION_LEFT = 1,
    DIRECTION_RIGHT = 2,
    DIRECTION_UP = 3,
};

class Character
{
public:
    // How far the top-left corner may go on the map, and the step per walked frame.
    static constexpr float MAX_X = 1248.0f;
    static constexpr float MAX_Y = 1232.0f;
    static constexpr float STEP = 4.0f;
    static constexpr const char* ANIMATION_FILE = ".\\Character\\Character.ani";

    explicit Character(TarnView::DirectX* renderer);
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // The walking animation, standing still until SetMotion.
    bool LoadAnimation();
    // Plays the direction's walk; restarts it only for a new direction or a finished cycle.
    void SetMotion(int32_t direction);
    // The direction's animation layer at its current frame, at the screen point.
    void DrawAt(int32_t x, int32_t y);
    // While the walk plays: one animation frame on and 4 pixels in the direction, kept on the map.
    void Step();

    const std::string& GetClassName() const { return className_; }
    void SetClassName(const std::string& name) { className_ = name; }
    const Stats& GetStats() const { return stats_; }
    void SetStats(const Stats& stats) { stats_ = stats; }
    const Tribe& GetTribe() const { return *tribe_; }
    void SetTribe(const Tribe& tribe) { *tribe_ = tribe; }
    const std::string& GetImageName() const { return imageName_; }
    void SetImageName(const std::string& name) { imageName_ = name; }

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    void SetPosition(float x, float y);
    int32_t GetDirection() const { return direction_; }
    TarnView::Animation2D& GetAnimation() { return animation_; }

private:
    std::string className_;
    Stats stats_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    Tarn::OwnedPtr<Tribe> tribe_;
    std::string imageName_;
    TarnView::Animation2D animation_;
    TarnView::DirectX* renderer_;
    int32_t direction_ = DIRECTION_DOWN;
};

// A new character of a random class (and the tribe of the same row) with random stats.
Tarn::OwnedPtr<Character> CreateCharacter(TarnView::DirectX* renderer);

} // namespace OV
