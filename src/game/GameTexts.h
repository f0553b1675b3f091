// The game's Korean screen texts as the text renderer takes them: cp949 bytes. The sources hold
// them in UTF-8; each is converted once, on first use.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace OV
{

constexpr size_t STORY_LINE_COUNT = 22;

// The opening's story, one entry per screen line; empty entries are blank spacing lines.
const std::array<std::string, STORY_LINE_COUNT>& StoryLines();
// The opening's prompt at the bottom right.
const std::string& OpeningPrompt();
// The setting mode's title, instruction and the heading of the selected characters.
const std::string& SettingTitle();
const std::string& SettingInstruction();
const std::string& SettingListHeading();

// UTF-8 to the game's code page (cp949), whatever the process's ANSI code page is.
std::string ToGameCodePage(const std::string& utf8);

} // namespace OV
