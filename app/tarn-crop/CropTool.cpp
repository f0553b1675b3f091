// The tarn-crop commands.
#include "CropTool.h"

#include "core/CommandLineInfo.h"
#include "core/StringUtil.h"
#include "core/TarnVersion.h"
#include "log/Logger.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "view/Crop.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace TarnCrop
{
namespace
{

// Takes a tarn-crop command line from its arguments to an exit code. Run turns the arguments into
// a table of switches and hands it to Info when INFO is among them, otherwise to Generate. Both
// refuse wrong switches before they touch a file, and only then set up an ErrorEcho, so that
// errors the crop code logs while it works reach the error stream too. Paths stay in the ANSI code
// page for the library and become UTF-8 when printed.
constexpr const char* USAGE =
    R"(usage: tarn-crop /FORMAT:spr|ani /FILE:PATH /TEXTURE:NAME /X:N /Y:N /WIDTH:N /HEIGHT:N
                 /CUT_WIDTH:N /CUT_HEIGHT:N /FRAME:N /DIRECTION:H|V
       tarn-crop /INFO:PATH [/FORMAT:spr|ani]
       tarn-crop /help   (or --help)
       tarn-crop --version

Makes and shows the sprite (.spr) and animation (.ani) files of the game.

The first form cuts the texture image into a grid of CUT_WIDTH x CUT_HEIGHT cells and writes
the file: the first cell's top-left corner is (X, Y), only whole cells up to WIDTH and HEIGHT
(texture pixels, right and bottom limits) are cut. With DIRECTION H every row of cells becomes
a layer, with V every column; layers are numbered from 0. Within a layer the frames are numbered
0, FRAME, 2 x FRAME, ... (animations play them at these game frames, 60 per second). Every
layer names TEXTURE, which is found in the folder of the written file.

  /FORMAT:spr    write a sprite file (root Sprite, layers SpriteInfo)
  /FORMAT:ani    write an animation file (root Animation, layers LayerInfo)
  /FILE:PATH     the file to write; folders are separated by backslashes (.\Map\Tile.spr)
                 and missing ones are created

/INFO shows the layers of a file, each layer's texture as the game loads it and every frame.
The kind is taken from /FORMAT or else from the extension (.ani is an animation).

Switches are /KEY:VALUE, keys in any case; each argument is one switch, taken whole (quote a
value holding blanks for the shell). Numbers are whole numbers from -2147483648 to 2147483647.
Logs go to $XDG_STATE_HOME/olvane/Log (~/.local/state/olvane/Log); errors also to standard error.
Exit status: 0 done, 1 the file could not be read or written, 2 wrong usage.
)";

// Each of these must be given to write a file. CheckGridSwitches goes through them in this order,
// so with FILE and X both absent the message names FILE.
const char* const GRID_SWITCHES[] = {"FORMAT", "FILE",      "TEXTURE",    "X",     "Y",        "WIDTH",
                                     "HEIGHT", "CUT_WIDTH", "CUT_HEIGHT", "FRAME", "DIRECTION"};
// Every name here must also stand in GRID_SWITCHES: the number check does not test for presence,
// and an absent switch would be reported as not being a whole number.
const char* const NUMBER_SWITCHES[] = {"X", "Y", "WIDTH", "HEIGHT", "CUT_WIDTH", "CUT_HEIGHT", "FRAME"};

// Prints the library's error lines on the error stream for as long as it lives.
class ErrorEcho
{
public:
    // Keeps only a reference, so the stream has to outlive the echo.
    explicit ErrorEcho(std::ostream& err) : err_(err)
    {
        Tarn::TarnLogger::Instance().RegisterCallback(KEY,
                                                      [this](int level, const std::string&, const char* text)
                                                      {
                                                          // Passes on LOG_ERROR and the levels numbered above
                                                          // it; lower ones stay out of the tool's output.
                                                          if (level >= Tarn::LOG_ERROR)
                                                          {
                                                              err_ << "tarn-crop: "
                                                                   << Platform::AnsiToUtf8(text) << "\n";
                                                          }
                                                      });
    }
    // The registered callback holds this object's address, so it has to go before the object does.
    ~ErrorEcho() { Tarn::TarnLogger::Instance().RemoveCallback(KEY); }
    // A copy would remove the callback under the shared KEY when it died, silencing the first
    // echo.
    ErrorEcho(const ErrorEcho&) = delete;
    ErrorEcho& operator=(const ErrorEcho&) = delete;

private:
    static constexpr int KEY = 77;
    std::ostream& err_;
};

// The switch test that does not log: the tool reports a missing switch itself.
bool Has(const Tarn::CommandLineInfo& line, const std::string& key)
{
    // The key is looked up in lower case: CUT_WIDTH is sought as cut_width. Only presence counts,
    // not whether the value has any text.
    return line.Values().count(Tarn::ToLower(key)) > 0;
}

// Gives the same empty text for an absent switch and an empty value; callers that must tell them
// apart ask Has first.
std::string Value(const Tarn::CommandLineInfo& line, const std::string& key)
{
    const auto found = line.Values().find(Tarn::ToLower(key));
    return found != line.Values().end() ? found->second : std::string();
}

bool IsInteger(const std::string& text)
{
    // Index of the first digit: 1 for "-5", 0 for "5". The size test below then refuses both an
    // empty text and a lone sign.
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > digits &&
           std::all_of(text.begin() + digits, text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A whole number (IsInteger) that a 32-bit integer holds.
bool FitsInt32(const std::string& text)
{
    // from_chars reads a minus sign but not a plus, so a plus is stepped over: "+7" is parsed as
    // "7".
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // "2147483647" passes, while "2147483648" comes back with a range error.
    return error == std::errc() && end == text.data() + text.size();
}

int UsageError(std::ostream& err, const std::string& message)
{
    err << "tarn-crop: " << message << " (tarn-crop /help shows the usage)\n";
    return EXIT_USAGE;
}

// Which kind of file: "spr", "ani", or empty when the format names neither.
std::string KindOf(const std::string& format)
{
    // "SPR" becomes "spr"; "png" gives the empty text that callers take as a wrong format.
    const std::string kind = Tarn::ToLower(format);
    return kind == "spr" || kind == "ani" ? kind : std::string();
}

// Returns the message for the first problem found, or an empty text when the switches can be used.
// Presence comes first, since the later checks read values and could not tell a missing switch
// from an empty one.
std::string CheckGridSwitches(const Tarn::CommandLineInfo& line)
{
    for (const char* key : GRID_SWITCHES)
    {
        if (!Has(line, key))
        {
            return std::string("missing switch /") + key;
        }
    }
    if (KindOf(Value(line, "FORMAT")).empty())
    {
        return "FORMAT must be spr or ani, not \"" + Value(line, "FORMAT") + "\"";
    }
    for (const char* key : NUMBER_SWITCHES)
    {
        // Must precede FitsInt32, which relies on a text of digits; this also keeps "abc" and
        // "99999999999" apart in the messages. Zero and negative numbers pass both tests and go on
        // to the Crop.
        if (!IsInteger(Value(line, key)))
        {
            return std::string(key) + " must be a whole number, not \"" + Value(line, key) + "\"";
        }
        if (!FitsInt32(Value(line, key)))
        {
            return std::string(key) + " is out of range: " + Value(line, key) + " (from " +
                   std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")";
        }
    }
    const std::string direction = Value(line, "DIRECTION");
    // Compared as typed, unlike FORMAT: "h" is refused.
    if (direction != "H" && direction != "V")
    {
        return "DIRECTION must be H (a layer per row) or V (a layer per column), not \"" + direction + "\"";
    }
    return {};
}

// Why the path is not a file to read, or empty (a missing file is left to the reader): a FIFO
// would make the reader wait for a writer.
std::string NotAFile(const std::string& path)
{
    std::error_code error;
    // status follows symbolic links, so a link to a regular file counts as one. With the error
    // argument a failure is reported there instead of thrown.
    const std::filesystem::file_status status =
        std::filesystem::status(Platform::FileSystemPath(path), error);
    if (error || status.type() == std::filesystem::file_type::regular)
    {
        return {};
    }
    // The texts begin with "is" because Info prints the path in front of them.
    return status.type() == std::filesystem::file_type::directory ? "is a folder, not a file"
                                                                  : "is not a regular file";
}

// "1 frame", "2 frames".
std::string Counted(size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

size_t CountFrames(const TarnView::LayerTable& layers)
{
    size_t frames = 0;
    for (const auto& [number, records] : layers)
    {
        frames += records.size();
    }
    return frames;
}

int Generate(Tarn::CommandLineInfo& line, std::ostream& out, std::ostream& err)
{
    if (const std::string problem = CheckGridSwitches(line); !problem.empty())
    {
        return UsageError(err, problem);
    }
    // Created before the Crop is set up and alive until the return, so it covers configuring,
    // cutting and writing.
    ErrorEcho echo(err);
    TarnView::Crop crop;
    // Configure has to succeed before Generate runs. No message is added here: the errors logged
    // on the way come out through the echo.
    if (!crop.Configure(line) || !crop.Generate())
    {
        return EXIT_FAILED;
    }
    // Tested before writing, so that a region smaller than one cell leaves no file without layers
    // behind.
    if (crop.GetLayers().empty())
    {
        err << "tarn-crop: the region holds no whole cell; nothing written\n";
        return EXIT_FAILED;
    }
    // CheckGridSwitches has let only the two kinds through, so anything but "ani" is "spr" here.
    const bool written = KindOf(Value(line, "FORMAT")) == "ani" ? crop.WriteAni() : crop.WriteSprite();
    if (!written)
    {
        err << "tarn-crop: cannot write " << Platform::AnsiToUtf8(crop.GetFile()) << "\n";
        return EXIT_FAILED;
    }
    out << "wrote " << Platform::AnsiToUtf8(crop.GetFile()) << ": "
        << Counted(crop.GetLayers().size(), "layer") << ", "
        << Counted(CountFrames(crop.GetLayers()), "frame") << "\n";
    return EXIT_OK;
}

void PrintFrame(std::ostream& out, size_t index, const TarnView::FrameInfo& f)
{
    // A frame's right and bottom are printed as its width and height, while the four cut values
    // are printed as edges.
    out << "  " << index << ": Frame " << f.frame << ", cut (" << f.cutLeft << ", " << f.cutTop << ", "
        << f.cutRight << ", " << f.cutBottom << "), at (" << f.left << ", " << f.top << ") size " << f.right
        << " x " << f.bottom << ", RGBA (" << f.r << ", " << f.g << ", " << f.b << ", " << f.a << ")";
    if (f.rotate != 0)
    {
        out << ", rotate " << f.rotate;
    }
    out << "\n";
}

int Info(Tarn::CommandLineInfo& line, std::ostream& out, std::ostream& err)
{
    const std::string path = Value(line, "INFO");
    if (path.empty())
    {
        return UsageError(err, "/INFO needs a file: /INFO:PATH");
    }
    // An absent FORMAT leaves the kind open for the extension to settle; one that is present but
    // unknown is a usage error and never falls back to the extension.
    std::string kind = Has(line, "FORMAT") ? KindOf(Value(line, "FORMAT")) : std::string();
    if (Has(line, "FORMAT") && kind.empty())
    {
        return UsageError(err, "FORMAT must be spr or ani, not \"" + Value(line, "FORMAT") + "\"");
    }
    if (kind.empty())
    {
        // "HERO.ANI" is an animation; any other ending, or none, is read as a sprite.
        kind = Tarn::ToLower(path).ends_with(".ani") ? "ani" : "spr";
    }
    // Has to come before the read, which could otherwise block on opening the path.
    if (const std::string reason = NotAFile(path); !reason.empty())
    {
        err << "tarn-crop: " << Platform::AnsiToUtf8(path) << " " << reason << "\n";
        return EXIT_FAILED;
    }
    ErrorEcho echo(err);
    TarnView::LayerTable layers;
    std::vector<std::string> textures;
    const bool read = kind == "ani" ? TarnView::Crop::ReadAni(layers, path, textures)
                                    : TarnView::Crop::ReadSprite(layers, path, textures);
    if (!read)
    {
        return EXIT_FAILED;
    }
    out << (kind == "ani" ? "animation " : "sprite ") << Platform::AnsiToUtf8(path) << ": "
        << Counted(layers.size(), "layer") << ", " << Counted(CountFrames(layers), "frame") << "\n";
    for (const auto& [number, records] : layers)
    {
        // Textures are indexed by layer number: with two textures, layer 2 has none. The sign is
        // tested first because a negative number would turn into a huge size_t.
        const bool hasTexture = number >= 0 && size_t(number) < textures.size();
        out << "layer " << number << ": "
            << (hasTexture ? "texture " + Platform::AnsiToUtf8(textures[size_t(number)])
                           : std::string("no texture (drawn with the null texture)"))
            << ", " << Counted(records.size(), "frame") << "\n";
        for (size_t i = 0; i < records.size(); ++i)
        {
            PrintFrame(out, i, records[i]);
        }
    }
    return EXIT_OK;
}

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // The switches are parsed from this ANSI copy; args keeps the UTF-8 originals, which the
    // double-dash options are compared with.
    std::vector<std::string> ansi;
    for (const std::string& arg : args)
    {
        ansi.push_back(Platform::Utf8ToAnsi(arg));
    }
    // Each argument is one switch as the shell passed it: joined into one text, a quote inside
    // an argument would end it and let the rest read as further switches.
    Tarn::CommandLineInfo line = Tarn::CommandLineInfo::FromTokens(ansi);
    const bool gnuHelp =
        std::count(args.begin(), args.end(), "--help") + std::count(args.begin(), args.end(), "-h") > 0;
    // Help is decided before anything else, so it is shown even beside wrong or incomplete
    // switches.
    if (gnuHelp || Has(line, "help") || Has(line, "?"))
    {
        out << USAGE;
        return EXIT_OK;
    }
    if (std::count(args.begin(), args.end(), "--version") > 0)
    {
        out << "tarn-crop " << TARN_VERSION_STRING << "\n";
        return EXIT_OK;
    }
    // The same text as for help, but with the usage exit code, so a script can tell an empty call
    // from a request for help.
    if (line.Values().empty())
    {
        out << USAGE;
        return EXIT_USAGE;
    }
    // INFO wins over the grid switches: of those, Info looks only at FORMAT.
    if (Has(line, "INFO"))
    {
        return Info(line, out, err);
    }
    // Whatever is left is taken as a request to write, so a lone unknown switch ends as "missing
    // switch /FORMAT".
    return Generate(line, out, err);
}

} // namespace TarnCrop
