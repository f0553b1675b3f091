// GuiList: the widgets live on screen, in insertion order, not owned, each at most once. Each
// frame the renderer runs their cursor machines (UpdateFocus), updates them and draws them.
#pragma once

#include <cstddef>
#include <list>

namespace TarnView
{

class DirectX;
class Gui;

class GuiList
{
public:
    using Widgets = std::list<Gui*>;

    explicit GuiList(DirectX* owner) : owner_(owner) {}
    GuiList(const GuiList&) = delete;
    GuiList& operator=(const GuiList&) = delete;

    // Appends the widget unless it is listed already; returns its entry.
    Widgets::iterator Add(Gui* widget);
    // Erases the widget's entry; the focus is cleared when it was the focused one.
    void Remove(Gui* widget);
    // Runs each widget's state machine; a widget pressed with the left button takes the focus.
    void UpdateFocus();
    void Update(float frameTime);
    // Draws in list order with lighting and depth test off and the sprite vertex format.
    void Draw(float frameTime);
    // Empties the list without deleting the widgets; the focus stays as it was.
    void Clear();

    Gui* GetFocused() const { return focused_; }
    const Widgets& GetWidgets() const { return widgets_; }
    size_t Size() const { return widgets_.size(); }
    bool Contains(const Gui* widget) const;

private:
    // Passes run over a copy so that widgets may come and go meanwhile; one that left the list
    // (detached or destroyed) since the pass began is not visited.
    template <typename Visit> void ForEachListed(Visit visit);

    Widgets widgets_;
    Gui* focused_ = nullptr;
    DirectX* owner_;
};

} // namespace TarnView
