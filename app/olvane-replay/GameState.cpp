// Reading the game for the state line: the current mode, the opening's reveal, the party, the
// card waiting in the setting mode, the hero and the scroll, the widgets and the IME texts.
#include "GameState.h"

#include "core/MouseState.h"
#include "game/Character.h"
#include "game/GameManager.h"
#include "game/GameMode.h"
#include "game/Main.h"
#include "game/OpeningMode.h"
#include "game/SettingMode.h"
#include "ime/ImeState.h"
#include "platform/system/System.h"
#include "view/GuiList.h"
#include "view/ModeManager.h"
#include "view/SpriteLayers.h"

#include <cstdio>
#include <vector>

namespace Replay
{
namespace
{

// Builds one line of space-separated key=value pairs from the running game. StateLine collects the
// pairs in a Line in a fixed order, and a source that does not exist yet gives `-` instead of
// dropping its key, so a reader finds the same keys at every stage of the game. Modes are fetched
// through FindMode, whose null result the later steps turn into `-`, or into 0 for the drawn flag.
// Texts from the game pass through EscapeText first, because Line joins values as they come and a
// blank inside one would look like the start of another pair.
class Line
{
public:
    void Add(const char* key, const std::string& value)
    {
        if (!text_.empty())
            text_ += ' ';
        text_ += key;
        text_ += '=';
        text_ += value;
    }
    void Add(const char* key, int64_t value) { Add(key, std::to_string(value)); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

template <typename T> T* FindMode(Main& game, int32_t number)
{
    TarnView::ModeManager* modes = game.GetRenderer().GetModeManager();
    // A missing mode manager leaves this null as well, so the single test below guards both
    // pointers before modes is used.
    TarnView::Mode* current = modes ? modes->GetCurrent() : nullptr;
    // Get logs a missing number: look only when the game registered its modes.
    if (!current || !OV::GameManager::GetInstance())
        return nullptr;
    // The checked cast gives null when the mode under this number is of another type, so callers
    // have one case to handle: no mode.
    return dynamic_cast<T*>(modes->Get(number));
}

std::string Utf8FromWide(const std::u16string& text)
{
    return Platform::WideToMultiByte(Platform::CP_UTF8_CODEPAGE, text).text;
}

void AddHero(Line& line, OV::Character* hero)
{
    // A missing hero still writes its three keys, which keeps the line's shape.
    if (!hero)
    {
        line.Add("hero_x", "-");
        line.Add("hero_y", "-");
        line.Add("dir", "-");
        return;
    }
    line.Add("hero_x", TarnView::TruncateToInt(hero->GetX()));
    line.Add("hero_y", TarnView::TruncateToInt(hero->GetY()));
    line.Add("dir", hero->GetDirection());
}

void AddGameMode(Line& line, OV::GameMode* mode)
{
    line.Add("scroll_x", mode ? std::to_string(mode->GetScrollX()) : "-");
    line.Add("scroll_y", mode ? std::to_string(mode->GetScrollY()) : "-");
    // The screen point is asked for only when the mode has a hero; a mode without one still
    // reports its scroll.
    const bool drawnHero = mode && mode->GetHero();
    line.Add("hero_screen_x", drawnHero ? std::to_string(mode->GetHeroScreenPoint().x) : "-");
    line.Add("hero_screen_y", drawnHero ? std::to_string(mode->GetHeroScreenPoint().y) : "-");
}

// The place (from 1) in the widget list of the widget a press last focused, "-" for none.
std::string FocusedWidget(const TarnView::GuiList* widgets)
{
    const TarnView::Gui* focused = widgets ? widgets->GetFocused() : nullptr;
    if (!focused)
        return "-";
    // Widgets are matched by address: if the third in the list has the focus, the result is "3".
    size_t place = 1;
    for (const TarnView::Gui* widget : widgets->GetWidgets())
    {
        if (widget == focused)
            return std::to_string(place);
        ++place;
    }
    // Reached when the focused widget is not, or no longer, in the list.
    return "-";
}

} // namespace

// Works byte by byte: "a b%" becomes "a%20b%25". Bytes from 0x80 up pass unchanged, so multi-byte
// UTF-8 characters stay whole. A text that is just "-" comes out like an empty one.
std::string EscapeText(const std::string& utf8)
{
    if (utf8.empty())
        return "-";
    std::string escaped;
    for (const char c : utf8)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // pass the test for blanks.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == '%' || byte == 0x7F)
        {
            // Room for the percent sign, two hex digits and the closing zero.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            escaped += code;
        }
        else
        {
            escaped += c;
        }
    }
    return escaped;
}

std::string StateLine(Main& game, uint64_t frame)
{
    Line line;
    line.Add("frame", static_cast<int64_t>(frame));
    TarnView::ModeManager* modes = game.GetRenderer().GetModeManager();
    TarnView::Mode* current = modes ? modes->GetCurrent() : nullptr;
    line.Add("mode", current ? std::to_string(current->GetNumber()) : "-");
    auto* opening = FindMode<OV::OpeningMode>(game, OV::OpeningMode::NUMBER);
    line.Add("shown", opening ? std::to_string(opening->GetShownCount()) : "-");
    // Static, so it has a value even while no opening mode is found.
    line.Add("alpha", OV::OpeningMode::GetPromptAlpha());
    OV::GameManager* manager = OV::GameManager::GetInstance();
    line.Add("party", manager ? std::to_string(manager->GetParty().Count()) : "-");
    auto* setting = FindMode<OV::SettingMode>(game, OV::SettingMode::NUMBER);
    OV::Character* drawn = setting ? setting->GetDrawnCharacter() : nullptr;
    line.Add("drawn", drawn ? 1 : 0);
    // The hero reported is the party's first place.
    AddHero(line, manager ? manager->GetParty().Get(0) : nullptr);
    AddGameMode(line, FindMode<OV::GameMode>(game, OV::GameMode::NUMBER));
    const TarnView::GuiList* widgets = game.GetRenderer().GetGuiList();
    line.Add("widgets", widgets ? std::to_string(widgets->Size()) : "-");
    line.Add("ime_committed", EscapeText(Utf8FromWide(ImeState::Instance().committed)));
    line.Add("ime_composition", EscapeText(Utf8FromWide(ImeState::Instance().composition)));
    line.Add("overlay", game.GetOverlay().IsShown() ? 1 : 0);
    line.Add("reloads", std::to_string(game.GetLiveReload().Reloads()));
    line.Add("reload_error", EscapeText(game.GetLiveReload().LastError()));
    const Tarn::MousePoint cursor = Tarn::MouseState::GetCursor();
    line.Add("cursor_x", std::to_string(cursor.x));
    line.Add("cursor_y", std::to_string(cursor.y));
    line.Add("focused", FocusedWidget(widgets));
    line.Add("frames_presented", std::to_string(game.GetRenderer().GetPresentedFrames()));
    // The card's text is converted to UTF-8 before escaping, as EscapeText works on UTF-8 bytes.
    line.Add("card", drawn ? EscapeText(Platform::AnsiToUtf8(OV::SettingMode::StatsLine(*drawn))) : "-");
    return line.Text();
}

} // namespace Replay
