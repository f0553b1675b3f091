// Live reload: the game's folders watched while it runs, and the files saved there read again
// without a restart (pictures, sprite and animation files, tables), the game's state kept.
#pragma once

#include "platform/system/FileWatch.h"

#include <cstddef>
#include <string>

namespace TarnView
{
class TextureManager;
}

namespace OV
{

class LiveReload
{
public:
    // The folders of the game's files, relative to its folder.
    static constexpr const char* FOLDERS[] = {".\\XML", ".\\Map", ".\\Image", ".\\Character"};

    // Starts watching the game's folders; false when none can be watched.
    bool Start();
    bool IsWatching() const { return watching_; }

    // Applies the files saved since the last call: a picture into its texture, a sprite or
    // animation file marked for its readers, and all tables loaded again together (replacing the
    // running ones only when every table loads). Nothing when nothing was saved.
    void Apply(TarnView::TextureManager* textures);

    // Applies that changed reloads so far.
    size_t Reloads() const { return reloads_; }
    // Why the last reload kept the running data ("path:line:column: reason" where known); empty
    // after one that succeeded.
    const std::string& LastError() const { return lastError_; }

    // The result of a check of the game's files as tarn-check makes it (UTF-8).
    struct CheckResult
    {
        bool ran = false;
        bool clean = true;
        std::string summary;      // "Check: 31 files checked, no problems"
        std::string firstProblem; // "XML/Class.XML:3:1: error: ..."; empty when clean
    };
    // Checks the game's files below the current folder and keeps the result: run when watching
    // starts and after every reload that changed something.
    void Check();
    const CheckResult& LastCheck() const { return lastCheck_; }

private:
    bool ReloadTables();

    Platform::FileWatch watch_;
    bool watching_ = false;
    size_t reloads_ = 0;
    std::string lastError_;
    CheckResult lastCheck_;
};

} // namespace OV
