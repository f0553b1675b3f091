// Reading replay scripts: one command per line, blank lines and # comments ignored.
#include "ReplayScript.h"

#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

namespace Replay
{
namespace
{

// The words of a line, and the rest of the line after a given word (texts may hold blanks).
struct Words
{
    std::vector<std::string> words;
    // Offsets into line: starts[i] is where words[i] begins. The two lists grow together, and Span
    // depends on that.
    std::vector<size_t> starts;
    std::string line;

    // Splits at runs of blanks. "ime commit a  b" gives four words, starting at 0, 4, 11 and 14.
    explicit Words(const std::string& text) : line(text)
    {
        size_t i = 0;
        while (i < line.size())
        {
            // The cast is needed because isspace is undefined for negative values, which a signed
            // char gives for bytes from 0x80 up.
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            // Trailing blanks end the split here without adding an empty word.
            if (i == line.size())
                break;
            const size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            starts.push_back(start);
            words.push_back(line.substr(start, i - start));
        }
    }

    size_t Count() const { return words.size(); }
    // No bounds check: callers test Count first.
    const std::string& operator[](size_t i) const { return words[i]; }
    // From word i to the end of the line, trailing blanks removed.
    std::string RestFrom(size_t i) const { return Span(i, Count()); }
    // From word i up to word end (not included), as written, trailing blanks removed.
    std::string Span(size_t i, size_t end) const
    {
        // i must be below Count(), while end may equal it and then means the end of the line. The
        // text is cut from the line and not joined from words, so blanks inside it survive: for
        // "ime commit a  b", word 2 onwards is "a  b" with both blanks.
        std::string text =
            line.substr(starts[i], end < Count() ? starts[end] - starts[i] : std::string::npos);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        return text;
    }
};

// Reasons go to a terminal and a script may hold anything: a word of it is quoted with the bytes
// outside printable ASCII as \xHH, and cut after ECHO_LIMIT printed characters.
constexpr size_t ECHO_LIMIT = 80;

std::string Echo(const std::string& word)
{
    static const char digits[] = "0123456789abcdef";
    std::string echo = "'";
    size_t shown = 0;
    for (const char c : word)
    {
        // Tested before each byte, so an escape begun at 79 still goes in whole and the text can
        // reach 83 characters. The quotes and the dots are not counted.
        if (shown >= ECHO_LIMIT)
        {
            echo += "...";
            break;
        }
        // Unsigned, so that the shift below gives an index from 0 to 15; byte 0xC3 becomes \xc3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
        {
            echo += c;
            ++shown;
            continue;
        }
        echo += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
        shown += 4;
    }
    return echo + "'";
}

// Screenshots go under the output folder: a name is a relative path to a file with no ".."
// component, whichever separator it uses (the game turns backslashes into slashes).
bool StaysInsideOutput(const std::string& name)
{
    // A leading separator would make the path absolute, and a trailing one would name a folder
    // instead of a file.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.back() == '/' || name.back() == '\\')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        // Without a further separator find_first_of gives npos, which min turns into the end of
        // the name. The next start then lies past the end and the loop stops.
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        // Compares the whole component: "shots/../a.png" is refused at its second part, while
        // "a..b.png" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The whole text must be a decimal number. from_chars takes no leading blank or plus sign, stops
// early on "12x", and reports an empty text or a value beyond 64 bits as an error; each of these
// gives nullopt.
std::optional<int64_t> Integer(const std::string& text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The driver turns these numbers back into buttons, so the two must agree.
std::optional<int64_t> MouseButtonNumber(const std::string& name)
{
    if (name == "left")
        return 0;
    if (name == "right")
        return 1;
    return std::nullopt;
}

// Turns the words of one line into a Command. Read picks a method by the first word, and that
// method checks the rest and returns either the finished command or nullopt with error_ filled in.
// The words and the error are held by reference, so a reader must not outlive them; Parse makes
// one for each command line and drops it at once.
class LineReader
{
public:
    LineReader(const Words& words, int line, ParseError& error) : w_(words), line_(line), error_(error) {}

    std::optional<Command> Read()
    {
        // Needs at least one word; Parse skips blank lines before it gets here.
        const std::string& verb = w_[0];
        if (verb == "wait")
            return Wait();
        if (verb == "key")
            return Key();
        if (verb == "mouse")
            return Mouse();
        if (verb == "char")
            return CharCommand();
        if (verb == "ime")
            return Ime();
        if (verb == "focus")
            return Focus();
        if (verb == "state")
            return Bare(CommandKind::State);
        if (verb == "screenshot")
            return Screenshot();
        if (verb == "close")
            return Bare(CommandKind::Close);
        if (verb == "fault")
            return Fault();
        if (verb == "overlay")
            return OverlayCommand();
        if (verb == "reload")
            return Bare(CommandKind::Reload);
        if (verb == "replace")
            return Replace();
        if (verb == "window")
            return Window();
        if (verb == "pad")
            return Pad();
        return Fail("unknown command " + Echo(verb));
    }

private:
    // Returns the empty result as well, so that a check can record its reason and leave in one
    // statement.
    std::optional<Command> Fail(const std::string& reason)
    {
        error_ = {line_, reason};
        return std::nullopt;
    }

    Command Make(CommandKind kind, int64_t number = 0, int64_t second = 0, std::string text = {}) const
    {
        // The last member, with, stays empty here; Replace fills it in afterwards.
        return Command{kind, line_, number, second, std::move(text), {}};
    }

    // The count includes the command word, so "wait 5" has 2. On a mismatch the error is already
    // recorded and the caller just returns nullopt.
    bool HasWords(size_t count, const char* usage)
    {
        if (w_.Count() == count)
            return true;
        Fail(std::string("expected '") + usage + "'");
        return false;
    }

    std::optional<Command> Bare(CommandKind kind)
    {
        if (w_.Count() != 1)
            return Fail(Echo(w_[0]) + " takes nothing after it");
        return Make(kind);
    }

    std::optional<Command> Wait()
    {
        if (!HasWords(2, "wait N"))
            return std::nullopt;
        const auto frames = Integer(w_[1]);
        // Integer's result is tested before it is read, here and in the checks below. 0 is allowed
        // and makes the wait do nothing.
        if (!frames || *frames < 0)
            return Fail("wait needs a number of frames, 0 or more, not " + Echo(w_[1]));
        return Make(CommandKind::Wait, *frames);
    }

    std::optional<Command> Key()
    {
        if (!HasWords(3, "key down|up NAME"))
            return std::nullopt;
        // Checked here so that the choice at the end may treat anything but "down" as "up".
        if (w_[1] != "down" && w_[1] != "up")
            return Fail("key needs 'down' or 'up', not " + Echo(w_[1]));
        const auto code = ReplayScript::KeyCode(w_[2]);
        if (!code)
            return Fail("unknown key " + Echo(w_[2]) +
                        " (RETURN SPACE ESCAPE LEFT UP RIGHT DOWN, a letter, or a code)");
        return Make(w_[1] == "down" ? CommandKind::KeyDown : CommandKind::KeyUp, *code);
    }

    std::optional<Command> Mouse()
    {
        // The action may only be read once a second word is known to exist; the exact count
        // depends on the action and is checked in each branch.
        if (w_.Count() < 2)
            return Fail("expected 'mouse move X Y', 'mouse down|up left|right' or 'mouse wheel 1|-1'");
        const std::string& action = w_[1];
        if (action == "move")
        {
            if (!HasWords(4, "mouse move X Y"))
                return std::nullopt;
            const auto x = Integer(w_[2]);
            const auto y = Integer(w_[3]);
            // The range of a signed 16-bit number. Negative values are let through, so a script
            // can place the mouse left of or above the window's area.
            if (!x || !y || *x < -32768 || *x > 32767 || *y < -32768 || *y > 32767)
                return Fail("mouse move needs two coordinates from -32768 to 32767");
            return Make(CommandKind::MouseMove, *x, *y);
        }
        if (action == "down" || action == "up")
        {
            if (!HasWords(3, "mouse down|up left|right"))
                return std::nullopt;
            const auto button = MouseButtonNumber(w_[2]);
            if (!button)
                return Fail("mouse " + action + " needs 'left' or 'right', not " + Echo(w_[2]));
            return Make(action == "down" ? CommandKind::MouseDown : CommandKind::MouseUp, *button);
        }
        if (action == "wheel")
        {
            if (!HasWords(3, "mouse wheel 1|-1"))
                return std::nullopt;
            const auto steps = Integer(w_[2]);
            // One step for each command: turning the wheel three steps takes three lines.
            if (!steps || (*steps != 1 && *steps != -1))
                return Fail("mouse wheel needs 1 or -1, not " + Echo(w_[2]));
            return Make(CommandKind::MouseWheel, *steps);
        }
        return Fail("unknown mouse action " + Echo(action));
    }

    std::optional<Command> CharCommand()
    {
        if (!HasWords(2, "char CODE"))
            return std::nullopt;
        const auto code = Integer(w_[1]);
        // Takes a number and not the character itself: "char 65" types an A, while "char A" is
        // refused. The limit is one 16-bit unit.
        if (!code || *code < 0 || *code > 0xFFFF)
            return Fail("char needs a code from 0 to 65535, not " + Echo(w_[1]));
        return Make(CommandKind::Char, *code);
    }

    std::optional<Command> Ime()
    {
        if (w_.Count() < 2)
            return Fail("expected 'ime compose TEXT', 'ime commit TEXT' or 'ime end'");
        const std::string& action = w_[1];
        if (action == "end")
            return w_.Count() == 2 ? std::optional<Command>(Make(CommandKind::ImeEnd))
                                   : Fail("'ime end' takes nothing after it");
        // Tested before the missing text, so a misspelt action is named as such even when it
        // stands alone.
        if (action != "compose" && action != "commit")
            return Fail("unknown ime action " + Echo(action));
        if (w_.Count() < 3)
            return Fail("ime " + action + " needs a text");
        const CommandKind kind = action == "compose" ? CommandKind::ImeCompose : CommandKind::ImeCommit;
        // The text runs from the third word to the end of the line and needs no quotes; quotes
        // would become part of it.
        return Make(kind, 0, 0, w_.RestFrom(2));
    }

    std::optional<Command> Focus()
    {
        if (!HasWords(2, "focus lost|gained"))
            return std::nullopt;
        if (w_[1] == "lost")
            return Make(CommandKind::FocusLost);
        if (w_[1] == "gained")
            return Make(CommandKind::FocusGained);
        return Fail("focus needs 'lost' or 'gained', not " + Echo(w_[1]));
    }

    std::optional<Command> Screenshot()
    {
        if (w_.Count() < 2)
            return Fail("screenshot needs a file name");
        // The name may hold blanks, as in "screenshot my shot.png", so the rest of the line is
        // taken and checked as one path.
        std::string name = w_.RestFrom(1);
        if (!StaysInsideOutput(name))
            return Fail("screenshot needs a relative path inside the output folder, not " + Echo(name));
        return Make(CommandKind::Screenshot, 0, 0, std::move(name));
    }

    std::optional<Command> OverlayCommand()
    {
        if (!HasWords(2, "overlay on|off"))
            return std::nullopt;
        if (w_[1] != "on" && w_[1] != "off")
            return Fail("overlay needs 'on' or 'off', not " + Echo(w_[1]));
        // The driver shows the overlay for anything but 0.
        return Make(CommandKind::Overlay, w_[1] == "on" ? 1 : 0);
    }

    // "replace FILE SOURCE": the game's FILE saved over with a copy of SOURCE, as an editor saves.
    std::optional<Command> Replace()
    {
        // Exactly three words, so unlike a screenshot's name neither path can hold a blank.
        if (!HasWords(3, "replace FILE SOURCE"))
            return std::nullopt;
        // Covers both words after the command: the file to be overwritten and the source it is
        // copied from.
        for (size_t i = 1; i < 3; ++i)
        {
            if (!StaysInsideOutput(w_[i]))
                return Fail("replace needs relative paths inside the game's folder, not " + Echo(w_[i]));
        }
        // FILE travels in text and SOURCE in with; the driver copies from with onto text, so
        // swapping them would overwrite the source.
        Command command = Make(CommandKind::Replace, 0, 0, w_[1]);
        command.with = w_[2];
        return command;
    }

    std::optional<Command> Fault()
    {
        if (w_.Count() < 2)
            return Fail("expected 'fault null', 'fault raise TEXT N', 'fault stack' or 'fault heap'");
        const std::string& kind = w_[1];
        if (kind == "null" || kind == "stack" || kind == "heap")
        {
            if (w_.Count() != 2)
                return Fail("'fault " + kind + "' takes nothing after it");
            return Make(kind == "null"    ? CommandKind::FaultNull
                        : kind == "stack" ? CommandKind::FaultStack
                                          : CommandKind::FaultHeap);
        }
        if (kind != "raise")
            return Fail("unknown fault " + Echo(kind));
        // Four words at least, and more are fine, because TEXT may hold blanks and the number is
        // taken from the end.
        if (w_.Count() < 4)
            return Fail("expected 'fault raise TEXT N'");
        const auto value = Integer(w_[w_.Count() - 1]);
        // The driver narrows the value to an int, so anything wider is refused here and not cut
        // short there.
        if (!value || *value < INT32_MIN || *value > INT32_MAX)
            return Fail("fault raise needs a 32-bit number last, not " + Echo(w_[w_.Count() - 1]));
        // For "fault raise out of range 7" there are six words: the last gives 7, and words 2 up
        // to 5 give "out of range".
        return Make(CommandKind::FaultRaise, *value, 0, w_.Span(2, w_.Count() - 1));
    }

    std::optional<Command> Window()
    {
        // The two-word forms are tried first. Another single word, as in "window big", falls
        // through to the count below and gets the usage message.
        if (w_.Count() == 2 && (w_[1] == "fullscreen" || w_[1] == "windowed"))
            return Make(CommandKind::WindowFullScreen, w_[1] == "fullscreen" ? 1 : 0);
        if (w_.Count() != 3)
            return Fail("expected 'window WIDTH HEIGHT', 'window fullscreen' or 'window windowed'");
        const auto width = Integer(w_[1]);
        const auto height = Integer(w_[2]);
        // An unreadable side and one out of range fail alike and share one message.
        const auto fits = [](const std::optional<int64_t>& side)
        { return side && *side >= ReplayScript::MIN_WINDOW_SIDE && *side <= ReplayScript::MAX_WINDOW_SIDE; };
        if (!fits(width) || !fits(height))
            return Fail("window needs a width and a height from " +
                        std::to_string(ReplayScript::MIN_WINDOW_SIDE) + " to " +
                        std::to_string(ReplayScript::MAX_WINDOW_SIDE));
        return Make(CommandKind::WindowSize, *width, *height);
    }

    std::optional<Command> Pad()
    {
        if (w_.Count() < 2)
            return Fail("expected 'pad down|up BUTTON' or 'pad axis leftx|lefty VALUE'");
        const std::string& action = w_[1];
        if (action == "down" || action == "up")
        {
            if (!HasWords(3, "pad down|up BUTTON"))
                return std::nullopt;
            // The name is checked while reading, so a misspelt button stops the script before the
            // game plays it.
            if (!IsPadButton(w_[2]))
                return Fail("unknown pad button " + Echo(w_[2]) +
                            " (a b x y back guide start leftstick "
                            "rightstick leftshoulder rightshoulder dpup "
                            "dpdown dpleft dpright)");
            return Make(action == "down" ? CommandKind::PadDown : CommandKind::PadUp, 0, 0, w_[2]);
        }
        if (action == "axis")
        {
            if (!HasWords(4, "pad axis leftx|lefty VALUE"))
                return std::nullopt;
            if (w_[2] != "leftx" && w_[2] != "lefty")
                return Fail("pad axis needs 'leftx' or 'lefty', not " + Echo(w_[2]));
            const auto value = Integer(w_[3]);
            if (!value || *value < -32768 || *value > 32767)
                return Fail("pad axis needs a value from -32768 to 32767, not " + Echo(w_[3]));
            // The axis name goes in text and its position in number, as the driver reads them.
            return Make(CommandKind::PadAxis, *value, 0, w_[2]);
        }
        return Fail("unknown pad action " + Echo(action));
    }

    // The controller buttons by their usual names (those of SDL's mapping database).
    static bool IsPadButton(const std::string& name)
    {
        static const char* const names[] = {"a",
                                            "b",
                                            "x",
                                            "y",
                                            "back",
                                            "guide",
                                            "start",
                                            "leftstick",
                                            "rightstick",
                                            "leftshoulder",
                                            "rightshoulder",
                                            "dpup",
                                            "dpdown",
                                            "dpleft",
                                            "dpright",
                                            "misc1",
                                            "paddle1",
                                            "paddle2",
                                            "paddle3",
                                            "paddle4",
                                            "touchpad"};
        // The name is a std::string, so find compares contents and not pointers. Case counts: "A"
        // is not a button.
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    }

    // Borrowed from the caller, as is error_ below.
    const Words& w_;
    int line_;
    ParseError& error_;
};

} // namespace

// Tries a name, then a single letter, then a decimal code. A lone digit therefore counts as a
// code: "5" is key code 5 and not the key marked 5.
std::optional<unsigned> ReplayScript::KeyCode(const std::string& name)
{
    static const std::map<std::string, unsigned> named = {
        {"RETURN", Platform::VK_RETURN}, {"SPACE", Platform::VK_SPACE}, {"ESCAPE", Platform::VK_ESCAPE},
        {"LEFT", Platform::VK_LEFT},     {"UP", Platform::VK_UP},       {"RIGHT", Platform::VK_RIGHT},
        {"DOWN", Platform::VK_DOWN},
    };
    // Names match in capitals only; "return" falls through and ends as an unknown key.
    if (const auto found = named.find(name); found != named.end())
        return found->second;
    // Either case gives the capital's code: "a" and "A" are both 65.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(name[0])));
    const auto code = Integer(name);
    // Codes outside 1 to 254 are refused like an unknown name, which also keeps the cast to
    // unsigned from wrapping a negative number.
    if (code && *code >= 1 && *code <= 254)
        return static_cast<unsigned>(*code);
    return std::nullopt;
}

// reason must be empty on entry, since any text in it after the checks counts as a failure.
std::optional<std::string> ReplayScript::ReadFile(const std::filesystem::path& path, std::string& reason)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A missing file is tested ahead of error because status may set error for it too, and the
    // plainer message should win. In the last test file_size returns a huge value when it fails,
    // so !error keeps that from being reported as a file that is too large.
    if (status.type() == fs::file_type::not_found)
        reason = "it does not exist";
    else if (error)
        reason = error.message();
    else if (fs::is_directory(status))
        reason = "it is a folder";
    else if (!fs::is_regular_file(status))
        reason = "it is not a regular file";
    else if (fs::file_size(path, error) > MAX_SCRIPT_BYTES && !error)
        reason = "it is larger than " + std::to_string(MAX_SCRIPT_BYTES >> 20) + " MB";
    if (!reason.empty())
        return std::nullopt;
    // Binary mode hands over the bytes as stored, line ends included; Parse takes off the carriage
    // returns.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    // Looks at the input stream and not at text: copying an empty file marks text as failed, yet
    // an empty script is still read without an error.
    if (!in || in.bad())
    {
        reason = "it could not be read";
        return std::nullopt;
    }
    return text.str();
}

// Stops at the first bad line and returns no partial script, so nothing is played from a script
// with a mistake further down. error is written on failure only.
std::optional<ReplayScript> ReplayScript::Parse(const std::string& text, ParseError& error)
{
    ReplayScript script;
    // Editors may start a UTF-8 file with a byte-order mark: it is no part of the first line.
    const std::string_view mark = "\xEF\xBB\xBF";
    std::istringstream lines(text.starts_with(mark) ? text.substr(mark.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Blank lines and comments are counted too, so the numbers in messages match those of an
        // editor.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const Words words(line);
        // A comment needs # as the first character after any leading blanks. Further along it
        // belongs to the command, so "wait 5 # pause" fails for having too many words.
        if (words.Count() == 0 || words[0][0] == '#')
            continue;
        // Comes after the skip above, so blank lines and comments may still follow "close".
        if (!script.commands_.empty() && script.commands_.back().kind == CommandKind::Close)
        {
            error = {number, "nothing can follow 'close' (line " +
                                 std::to_string(script.commands_.back().line) + "): the game has ended"};
            return std::nullopt;
        }
        // The reader is a temporary, but the command it returns owns its texts and so may outlive
        // words.
        auto command = LineReader(words, number, error).Read();
        if (!command)
            return std::nullopt;
        script.commands_.push_back(std::move(*command));
    }
    // May hold no commands at all; the driver then closes the game as soon as it has started.
    return script;
}

} // namespace Replay
