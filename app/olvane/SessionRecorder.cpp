// Recording a session: key and cursor changes sampled at each update, and text taken as it comes,
// written as replay lines.
#include "SessionRecorder.h"

#include "core/EnvironmentManager.h"
#include "core/KeyState.h"
#include "core/MouseState.h"
#include "game/Main.h"
#include "game/NextUpdate.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

std::string KeyName(unsigned code)
{
    switch (code)
    {
    case 0x0D:
        return "RETURN";
    case 0x20:
        return "SPACE";
    case 0x1B:
        return "ESCAPE";
    case 0x25:
        return "LEFT";
    case 0x26:
        return "UP";
    case 0x27:
        return "RIGHT";
    case 0x28:
        return "DOWN";
    default:
        break;
    }
    if (code >= 'A' && code <= 'Z')
        return std::string(1, static_cast<char>(code));
    return std::to_string(code);
}

} // namespace

SessionRecorder::SessionRecorder(uint32_t seed)
{
    lines_.push_back(
        "# A session of olvane recorded with --record: its keys, cursor moves and text, frame by frame.");
    lines_.push_back("# Play it with the session's seed: olvane-replay --seed " + std::to_string(seed) +
                     " THIS-FILE");
}

SessionRecorder::~SessionRecorder()
{
    if (hooked_)
        Platform::SetTextInputHook(textHook_);
}

void SessionRecorder::Start()
{
    OV::RunInNextUpdate([this] { Sample(); });
}

void SessionRecorder::Sample()
{
    OV::RunInNextUpdate([this] { Sample(); }); // again in the next frame
    if (!hooked_) // the game has set up its input method support by its first update
    {
        hooked_ = true;
        textHook_ = Platform::SetTextInputHook([this](const Platform::TextInputEvent& event)
                                               { return TakeText(event); });
    }
    auto* game = static_cast<Main*>(Tarn::EnvironmentManager::GetInstance());
    // The renderer counts a frame once it is drawn: this update belongs to the frame after those.
    frames_ = game ? game->GetRenderer().GetFrameCount() : frames_ + 1;
    for (unsigned code = 0; code < keys_.size(); ++code)
    {
        const bool down = Tarn::KeyState::IsDown(code);
        if (down != keys_[code])
        {
            NoteFramesSince();
            keys_[code] = down;
            lines_.push_back(std::string("key ") + (down ? "down " : "up ") + KeyName(code));
        }
    }
    const Tarn::MousePoint cursor = Tarn::MouseState::GetCursor();
    if (cursor.x != cursorX_ || cursor.y != cursorY_)
    {
        NoteFramesSince();
        cursorX_ = cursor.x;
        cursorY_ = cursor.y;
        lines_.push_back("mouse move " + std::to_string(cursorX_) + " " + std::to_string(cursorY_));
    }
}

bool SessionRecorder::TakeText(const Platform::TextInputEvent& event)
{
    const bool taken = textHook_ && textHook_(event);
    auto* game = static_cast<Main*>(Tarn::EnvironmentManager::GetInstance());
    if (game) // the update that sees this text comes after the frames drawn so far
        frames_ = game->GetRenderer().GetFrameCount();
    if (taken)
    {
        NoteFramesSince();
        if (event.editing)
            lines_.push_back(event.utf8.empty() ? "ime end" : "ime compose " + event.utf8);
        else
            NoteCommit(event.utf8);
    }
    else if (!event.editing) // the window layer posts the characters in the game's code page
    {
        NoteFramesSince();
        NoteCharacters(Platform::Utf8ToAnsi(event.utf8));
    }
    return taken;
}

// A script line's text ends at its last non-blank: blanks at either end of a commit go as the
// characters they put into the text.
void SessionRecorder::NoteCommit(const std::string& utf8)
{
    constexpr const char* BLANKS = " \t\r\n";
    const size_t first = utf8.find_first_not_of(BLANKS);
    if (first == std::string::npos)
    {
        NoteCharacters(utf8);
        return;
    }
    const size_t last = utf8.find_last_not_of(BLANKS);
    NoteCharacters(utf8.substr(0, first));
    lines_.push_back("ime commit " + utf8.substr(first, last + 1 - first));
    NoteCharacters(utf8.substr(last + 1));
}

void SessionRecorder::NoteCharacters(const std::string& bytes)
{
    for (const unsigned char byte : bytes)
        lines_.push_back("char " + std::to_string(byte));
}

void SessionRecorder::NoteFramesSince()
{
    if (frames_ > lastFrame_)
        lines_.push_back("wait " + std::to_string(frames_ - lastFrame_));
    lastFrame_ = frames_;
}

std::string SessionRecorder::Script() const
{
    std::string script;
    for (const std::string& line : lines_)
        script += line + "\n";
    // The frame being sampled last also ran.
    const uint64_t end = frames_ + 1;
    if (end > lastFrame_)
        script += "wait " + std::to_string(end - lastFrame_) + "\n";
    return script;
}

bool SessionRecorder::Write(const std::string& path, std::string* reason) const
{
    const std::string script = Script();
    std::FILE* file = Platform::OpenOsFile(path, "wb");
    int error = file ? 0 : errno;
    bool written =
        file && std::fwrite(script.data(), 1, script.size(), file) == script.size() && std::fflush(file) == 0;
    if (file && !written)
        error = errno;
    if (file && std::fclose(file) != 0 && written)
    {
        written = false;
        error = errno;
    }
    if (!written && reason)
        *reason = std::strerror(error);
    return written;
}
