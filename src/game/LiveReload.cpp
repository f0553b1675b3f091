// Live reload: what each kind of saved file means to the running game.
#include "game/LiveReload.h"

#include "excel/DataLoader.h"
#include "game/ContentCheck.h"
#include "log/Logger.h"
#include "platform/system/System.h"
#include "view/FileChanges.h"
#include "view/TextureManager.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace OV
{
namespace
{

// Ties the removal in ErrorLines' destructor to the registration in its constructor; both must use
// the same key.
constexpr int RELOAD_LOG_KEY = 704;

// Gives the lower-case text after the last dot: ".\XML\Class.XML" gives "xml". Without a dot in
// the file name a leading ".\" supplies it, and the long result matches no known kind.
std::string Extension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 in a path would otherwise be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

bool IsPicture(const std::string& extension)
{
    return extension == "png" || extension == "bmp" || extension == "jpg" || extension == "jpeg" ||
           extension == "tga";
}

// The error lines logged while it lives.
class ErrorLines
{
public:
    ErrorLines()
    {
        // The callback holds this object's address, hence no copying, and the destructor removes
        // it before the lines go.
        Tarn::TarnLogger::Instance().RegisterCallback(
            RELOAD_LOG_KEY,
            [this](int level, const std::string&, const char* message)
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (level == Tarn::LOG_ERROR)
                {
                    lines_.emplace_back(message);
                }
            });
    }
    ~ErrorLines() { Tarn::TarnLogger::Instance().RemoveCallback(RELOAD_LOG_KEY); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    // The line that places the fault in a file ("./XML/Class.XML:3:1: ..."), else the first, each
    // without the operation that logged it.
    std::string Reason() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::string chosen = lines_.empty() ? std::string("the tables did not load") : lines_.front();
        for (const std::string& line : lines_)
        {
            if (line.find(".XML:") != std::string::npos)
            {
                chosen = line;
                break;
            }
        }
        // Cuts a leading operation name only when no space comes before the comma: "Loader::Load,
        // ./XML/Class.XML:3:1: bad" has its comma at 12 and first space at 13, so it ends up as
        // "XML/Class.XML:3:1: bad". A sentence with an ordinary comma stays whole.
        const size_t cut = chosen.find(", ");
        if (cut != std::string::npos && chosen.find(' ') > cut)
        {
            chosen = chosen.substr(cut + 2);
        }
        if (chosen.starts_with("./"))
        {
            chosen = chosen.substr(2);
        }
        return chosen;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

} // namespace

bool LiveReload::Start()
{
    for (const char* folder : FOLDERS)
    {
        // Watch stands first so that it runs for each folder; the other way round, the first
        // success would skip the rest.
        watching_ = watch_.Watch(folder) || watching_;
    }
    return watching_;
}

void LiveReload::Apply(TarnView::TextureManager* textures)
{
    bool tables = false;
    bool applied = false;
    std::string pictureError;
    for (const std::string& path : watch_.TakeChanges())
    {
        const std::string extension = Extension(path);
        // Only a picture the texture manager already knows is reloaded; another one does not count
        // as a change.
        if (IsPicture(extension) && textures && textures->Find(path))
        {
            applied = true;
            if (!textures->Reload(path))
            {
                pictureError =
                    Platform::AnsiToUtf8(path) + ": the picture does not load; the running one is kept";
            }
        }
        else if (extension == "spr" || extension == "ani")
        {
            applied = true;
            TarnView::FileChanges::Mark(path);
        }
        else if (extension == "xml")
        {
            // Only noted here, so several tables saved together cause one reload after the loop.
            tables = true;
        }
    }
    if (tables)
    {
        applied = true;
        ReloadTables();
    }
    if (!applied)
    {
        return;
    }
    ++reloads_;
    // A picture's failure takes precedence over the tables' outcome. Without one, ReloadTables has
    // already set or cleared the reason, so it is cleared here only when no table was involved.
    if (!pictureError.empty())
    {
        lastError_ = pictureError;
    }
    else if (!tables)
    {
        lastError_.clear();
    }
    Tarn::Log(Tarn::TarnLogger::Instance(), lastError_.empty() ? Tarn::LOG_ALARM : Tarn::LOG_ERROR,
              lastError_.empty() ? "ALARM" : "ERROR", "%s Reload %u %s", "OV::LiveReload::Apply",
              unsigned(reloads_), lastError_.empty() ? "Success" : lastError_.c_str());
    Check();
}

void LiveReload::Check()
{
    const ContentReport report = CheckContent();
    // Filled by position, so the order must match CheckResult's fields: ran, clean, summary, first
    // problem.
    lastCheck_ = {true, report.problems.empty(), Summary(report, "Check"),
                  report.problems.empty() ? std::string() : FormatProblem(report.problems.front(), "")};
}

bool LiveReload::ReloadTables()
{
    // Must exist before Reload starts, since it collects only what is logged during its life.
    ErrorLines errors;
    if (TarnExcel::DataLoader::Instance().Reload())
    {
        lastError_.clear();
        return true;
    }
    lastError_ = Platform::AnsiToUtf8(errors.Reason());
    return false;
}

} // namespace OV
