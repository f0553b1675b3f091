// SessionRecorder (olvane --record FILE): writes the keys, cursor moves and typed text of a live
// session as an olvane-replay script. It looks at the input state at the start of every frame's
// update, which is exactly what the game sees, and notes the changes with the frames between them;
// text comes as the input method delivered it: characters, compositions, commits.
#pragma once

#include "platform/window/Messages.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

class SessionRecorder
{
public:
    // The seed the session's generators were fixed to, named in the script's header.
    explicit SessionRecorder(uint32_t seed = 1);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Starts looking: from now on every frame's update samples the input first.
    void Start();
    // The script so far, closed with the wait up to the last frame.
    std::string Script() const;
    // Writes the script; false, with the system's reason when asked, when the file cannot be
    // written whole (every byte is flushed and the file closed before it counts as written).
    bool Write(const std::string& path, std::string* reason = nullptr) const;

private:
    void Sample();
    void NoteFramesSince();
    // Passes the text event on to the hook it replaced, then notes what that made of it.
    bool TakeText(const Platform::TextInputEvent& event);
    void NoteCommit(const std::string& utf8);
    void NoteCharacters(const std::string& bytes); // one "char" line per byte

    std::bitset<256> keys_;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    uint64_t lastFrame_ = 0; // frames before the last noted change
    uint64_t frames_ = 0;    // frames before the sampled one
    std::vector<std::string> lines_;
    bool hooked_ = false;
    Platform::TextInputHook textHook_; // the one it replaced
};
