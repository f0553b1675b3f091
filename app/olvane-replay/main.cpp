// olvane-replay: runs the real game headless from a script, with a manual clock that moves one
// frame period per frame, fixed seeds, injected input, state lines and PNG screenshots.
#include "ReplayDriver.h"
#include "ReplayScript.h"

#include "core/TarnVersion.h"
#include "game/Entry.h"
#include "game/Random.h"
#include "log/Logger.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramStart.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace
{

// Checks a command line and a script, then runs the game once with the script fed to it, and turns
// the outcome into an exit status. Options and script are checked before the game is entered. The
// driver is hooked in as the message source and plays the script while OlvaneEntry runs; LogWatch
// listens to the game's log at the same time. Once the game has returned, Verdict weighs what the
// driver and the log recorded, and main prints its reason or returns 0.
constexpr const char* USAGE = "usage: olvane-replay [--seed N] [--out DIR] [--timing] SCRIPT";
constexpr uint32_t DEFAULT_SEED = 1;
constexpr int LOG_KEY = 700;

constexpr const char* HELP =
    "Runs the game headless and plays SCRIPT into it, one frame per clock step.\n"
    "\n"
    "  --seed N   seed of the game's random generators (default 1)\n"
    "  --out DIR  folder for the screenshots (default: the current folder)\n"
    "  --timing   print a line of real-time measurements at the end: the time to the first\n"
    "             presented frame and each mode's mean wall and CPU time per frame\n"
    "  --help     this text\n"
    "  --version  the version of the program\n"
    "\n"
    "Script lines (blank lines and # comments are ignored):\n"
    "  wait N                        run N frames\n"
    "  key down NAME | key up NAME   RETURN SPACE ESCAPE LEFT UP RIGHT DOWN, a letter, or a key code\n"
    "  mouse move X Y | mouse down left|right | mouse up left|right | mouse wheel 1|-1\n"
    "  char CODE                     a character message with that code\n"
    "  ime compose TEXT | ime commit TEXT | ime end      TEXT in UTF-8\n"
    "  focus lost | focus gained\n"
    "  state                         print the game's state as one line of key=value pairs\n"
    "  screenshot FILE               the last presented frame as PNG under --out\n"
    "  window W H | window fullscreen | window windowed\n"
    "                                resize the window (the frames keep 1024x768), full screen\n"
    "  pad down|up BUTTON | pad axis leftx|lefty VALUE\n"
    "                                a virtual game controller: a b x y back start dpup ...\n"
    "  close                         the window's close box (the script ends here)\n"
    "  fault null | fault raise TEXT N | fault stack | fault heap\n"
    "                                a fault inside the next frame's update\n"
    "\n"
    "Exit status 0 when the script ran to its end and the game shut down cleanly; otherwise 1\n"
    "(2 for a bad command line or script) with the reason on one line.\n";

struct Options
{
    uint32_t seed = DEFAULT_SEED;
    // Relative to the folder the program was started in; main makes it absolute before it changes
    // folder.
    std::filesystem::path out = ".";
    std::filesystem::path script;
    bool help = false;
    bool version = false;
    bool timing = false;
};

// Returns the status it is given, so that main can refuse and leave in one statement: 2 for a bad
// command line or script, 1 for the rest.
int Refuse(const std::string& reason, int status)
{
    std::cerr << "olvane-replay: " << reason << '\n';
    return status;
}

// The whole text has to be a decimal number that fits 32 bits. 12x stops at the x and is refused,
// and so are an empty text, -1 and 4294967296.
std::optional<uint32_t> Seed(const std::string& text)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<Options> ReadOptions(const std::vector<std::string>& arguments, std::string& reason)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // A switch that needs a value but stands last fails its own test and drops to the
        // unexpected-argument branch.
        const bool hasValue = i + 1 < arguments.size();
        // --help and --version return at once: what follows them is not looked at and no script is
        // needed.
        if (argument == "--help" || argument == "-h")
        {
            options.help = true;
            return options;
        }
        if (argument == "--version")
        {
            options.version = true;
            return options;
        }
        if (argument == "--seed" && hasValue)
        {
            const auto seed = Seed(arguments[++i]);
            if (!seed)
            {
                reason = "--seed needs a number from 0 to 4294967295, not '" + arguments[i] + "'";
                return std::nullopt;
            }
            options.seed = *seed;
        }
        else if (argument == "--timing")
            options.timing = true;
        else if (argument == "--out" && hasValue)
            options.out = Platform::OsFileSystemPath(arguments[++i]);
        else if (argument.rfind("--", 0) == 0 || !options.script.empty())
        {
            // Reached by an unknown -- switch, by --seed or --out without a value, and by a second
            // script name.
            reason = "unexpected argument '" + argument + "'\n" + USAGE;
            return std::nullopt;
        }
        else
            options.script = Platform::OsFileSystemPath(argument);
    }
    if (options.script.empty())
    {
        reason = std::string("no script given\n") + USAGE;
        return std::nullopt;
    }
    return options;
}

// What the game logged that decides the verdict: its shut-down line and its first error.
class LogWatch
{
public:
    // The callback holds this, so the object must stay where it is until the destructor removes
    // it.
    LogWatch()
    {
        Tarn::TarnLogger::Instance().RegisterCallback(
            LOG_KEY, [this](int level, const std::string&, const char* message) { Take(level, message); });
    }
    ~LogWatch() { Tarn::TarnLogger::Instance().RemoveCallback(LOG_KEY); }

    int Destructers() const { return destructers_; }
    std::string FirstError() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return firstError_;
    }
    std::string LastError() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return lastError_;
    }

private:
    void Take(int level, const char* message)
    {
        // The count hangs on this exact text, at whatever level it is logged: if the game's
        // message changes, a run that played to its end is reported as not shut down cleanly.
        if (std::string(message) == "Main::Destructer Olvane")
            ++destructers_;
        std::lock_guard<std::mutex> hold(lock_);
        if (level != Tarn::LOG_ERROR)
            return;
        // The first stays and the last is overwritten; with a single error both hold the same
        // text, which Verdict relies on.
        if (firstError_.empty())
            firstError_ = message;
        lastError_ = message;
    }

    std::atomic<int> destructers_{0};
    mutable std::mutex lock_;
    std::string firstError_;
    std::string lastError_;
};

// The reason the run failed, empty when it did not.
std::string Verdict(const Replay::ReplayDriver& driver, const LogWatch& log)
{
    // Asked first, because a failed script also counts as finished and its shut-down may look
    // ordinary.
    if (!driver.Failure().empty())
        return driver.Failure();
    if (!driver.Started())
    {
        // The first error names the cause, the last one the start-up step that gave up.
        const std::string first = log.FirstError();
        const std::string last = log.LastError();
        std::string reason = "the game did not start";
        if (!first.empty())
            reason += ": " + first;
        // With errors A and then B the reason ends in ": A ... B"; a lone error is named once.
        if (last != first)
            reason += " ... " + last;
        return reason;
    }
    // The game ended with commands or frames still to come; PendingLine names the first of them.
    if (!driver.Finished())
        return "the game ended before line " + std::to_string(driver.PendingLine()) + " of the script";
    // Exactly one shut-down is right: 0 means the game returned without it, 2 or more that it was
    // repeated.
    if (log.Destructers() != 1)
        return "the game did not shut down cleanly (its shut-down ran " + std::to_string(log.Destructers()) +
               " times)";
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    Replay::ReplayTiming timing; // from the program's start
    // It plays olvane, and logs where olvane does.
    Tarn::TarnLogger::SetGameName("olvane");
    std::string reason;
    Platform::PrepareStandardStreams();
    const auto options = ReadOptions(Platform::ProgramArguments(argc, argv), reason);
    if (!options)
        return Refuse(reason, 2);
    if (options->help)
    {
        std::cout << USAGE << "\n\n" << HELP;
        return 0;
    }
    if (options->version)
    {
        std::cout << "olvane-replay " << TARN_VERSION_STRING << '\n';
        return 0;
    }
    // Read while the starting folder is still the current one, as a relative script path counts
    // from there.
    const auto text = Replay::ReplayScript::ReadFile(options->script, reason);
    if (!text)
        return Refuse("cannot read the script " + Platform::OsPathOf(options->script) + ": " + reason, 2);
    Replay::ParseError error;
    const auto script = Replay::ReplayScript::Parse(*text, error);
    if (!script)
        return Refuse(
            Platform::OsPathOf(options->script) + ":" + std::to_string(error.line) + ": " + error.reason, 2);

    // The game works in its own folder (content, logs): fix the output folder first, then move
    // there before the logger starts, so that its log folder is the game's.
    std::error_code unplaced;
    const std::filesystem::path out = std::filesystem::absolute(options->out, unplaced);
    if (unplaced)
        return Refuse("cannot place the output folder " + Platform::OsPathOf(options->out) + ": " +
                          unplaced.message(),
                      1);
    if (const std::string problem = EnterGameFolder(); !problem.empty())
        return Refuse(problem, 1);

    // Headless mode, clock and seed are in place before the game is entered, so that its start
    // already runs under them.
    Platform::SetHeadless(true);
    Platform::ManualClock clock;
    Platform::SetClock(&clock);
    OV::UseFixedSeed(options->seed);
    // Listens before the game starts, so that errors of the start-up reach the verdict.
    LogWatch log;
    Replay::ReplayDriver driver(script->Commands(), clock, out, std::cout);
    if (options->timing)
        driver.SetTiming(&timing);
    // Holds the driver by reference; the source is emptied again below while the driver still
    // exists.
    Platform::SetMessageSource([&driver] { driver.OnIdle(); });

    // Returns when the game has ended; the script is played inside this call.
    OlvaneEntry("");

    Platform::SetMessageSource({});
    Platform::SetClock(nullptr);
    if (options->timing)
        std::cout << timing.Line() << std::endl;
    // Asked only after the game has returned, since its shut-down line has to be in the log by
    // then.
    const std::string failure = Verdict(driver, log);
    if (!failure.empty())
        return Refuse(failure, 1);
    return 0;
}
