// Gui: the base of the widgets, a sprite at a screen position that reacts to the mouse, with an
// optional caption drawn over it, an optional popup widget and a click callback. A widget is
// driven and drawn only while it is in its renderer's GuiList.
#pragma once

#include "core/OwnedPtr.h"
#include "view/Sprite2D.h"
#include "view/ViewTypes.h"
#include "view/WidgetState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace TarnView
{

class DirectX;

class Gui
{
public:
    using ClickCallback = std::function<void()>;

    Gui() = default;
    // Detaches the widget first, so a list never keeps a destroyed widget.
    virtual ~Gui();

    // Hides the popup outside the widget, shows it at its offset while the cursor rests on it.
    virtual void UpdatePopup();
    virtual void Update(float frameTime) = 0;
    // Runs the cursor machine once (see WidgetState) and returns the new state.
    virtual int32_t UpdateState();
    virtual void Draw(float frameTime);
    virtual void OnFocus() {}
    virtual void OnLostFocus() {}
    virtual void OnFocusedUpdate() {}
    // Attaches the widget; the position is for widgets that place themselves.
    virtual void Show(const Point& position);
    virtual void Hide();
    virtual void OnEvent(int32_t /*state*/) {}

    // Into the renderer's list (nothing without a renderer).
    void Attach();
    // Out of the renderer's list, with its popup, and out of the focus.
    void Detach();

    void SetCaption(const std::string& text, int32_t size, uint32_t color, int32_t id);
    // The widget owns the popup; the one it had before is deleted.
    void SetPopup(std::unique_ptr<Gui> popup, int32_t offsetX, int32_t offsetY);

    Point GetPosition() const { return position_; }
    void SetPosition(const Point& position) { position_ = position; }
    Rect GetRect() const { return sprite_.GetRect(); }
    int32_t GetFrame() const { return frame_; }
    int32_t GetState() const { return state_; }
    int32_t GetId() const { return id_; }
    const std::string& GetCaption() const { return caption_; }
    Gui* GetPopup() const { return popup_.Get(); }
    DirectX* GetRenderer() const { return renderer_; }
    void SetRenderer(DirectX* renderer) { renderer_ = renderer; }
    const Sprite2D& GetSprite() const { return sprite_; }

    void SetClickCallback(ClickCallback callback) { click_ = std::move(callback); }
    // Calls the click callback when there is one. The callback may destroy the widget.
    void Click();

    // Expires when the widget is destroyed: whoever calls out of a widget (an event, the click
    // callback) checks it before touching the widget again.
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

    bool LoadSprite(const std::string& path, const std::string& spriteName = std::string());
    bool DrawCaption();
    bool DrawCaptionBox();

protected:
    // Copies every field and the sprite, and hands the popup over: the source's becomes null.
    Gui(const Gui& other);
    Gui& operator=(const Gui& other);

    int32_t id_ = 0;
    std::string caption_;
    int32_t captionSize_ = 0;
    uint32_t captionColor_ = 0xFF000000;
    int32_t frame_ = 0;
    int32_t state_ = WIDGET_OUTSIDE;
    // Mutable: a copy takes the popup over from its source.
    mutable Tarn::OwnedPtr<Gui> popup_;
    int32_t popupX_ = 0;
    int32_t popupY_ = 0;
    DirectX* renderer_ = nullptr;
    ClickCallback click_;
    Point position_;
    Sprite2D sprite_;

private:
    bool Covers(const Point& cursor) const;
    static int32_t ReadInput();

    // Each widget its own, a copy too.
    std::shared_ptr<const char> lifetime_ = std::make_shared<const char>();
};

} // namespace TarnView
