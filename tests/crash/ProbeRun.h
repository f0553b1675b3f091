// Runs the crash probe program from a fresh folder of its own, where its reports land, and reads
// back what it printed and wrote.
#pragma once

#include "platform/crash/ChildProcess.h"
#include "platform/system/System.h"
#include "support/Host.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TarnTest
{

// A temporary folder holding a copy of the probe; removed with everything in it.
class ProbeFolder
{
public:
    // The process id keeps test programs running side by side apart, and the counter does so for
    // folders within one program. A folder left behind under the same name is cleared first, so
    // old reports are not counted.
    ProbeFolder()
    {
        static std::atomic<int> counter{0};
        path_ =
            std::filesystem::temp_directory_path() /
            ("tarn-crash-" + std::to_string(Platform::CurrentProcessId()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "Log");
        // The probe is copied because its reports land beside the executable, which gives each run
        // a folder with only its own reports.
        std::filesystem::copy_file(TARN_CRASH_PROBE, Probe());
    }
    ~ProbeFolder()
    {
        // Removing entries needs write permission on the folder, which MakeReadOnly may have taken
        // away.
        TestHost::SetFolderWritable(path_, true);
        // With an error code the removal does not throw on a file system error; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other one is still in
    // use.
    ProbeFolder(const ProbeFolder&) = delete;
    ProbeFolder& operator=(const ProbeFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Probe() const { return path_ / "crash_probe"; }

    void MakeReadOnly() const { ASSERT_TRUE(TestHost::SetFolderWritable(path_, false)) << path_; }

    std::vector<std::filesystem::path> Reports() const
    {
        std::vector<std::filesystem::path> reports;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
        {
            if (entry.path().extension() == ".dmp")
            {
                reports.push_back(entry.path());
            }
        }
        // Directory iteration has no set order. Sorting by name puts the reports of one thread in
        // the order of their time stamps.
        std::sort(reports.begin(), reports.end());
        return reports;
    }

private:
    std::filesystem::path path_;
};

// Binary mode keeps line ends as written. A file that cannot be opened gives an empty text.
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProbeRun
{
    Platform::ChildResult result;
    std::vector<std::string> lines;

    bool ExitedCleanly() const { return result.exited && result.exitCode == 0; }

    // Counts lines that contain the text anywhere, each line once at most, while Has wants the
    // whole line to be equal.
    size_t CountLines(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : lines)
        {
            count += line.find(text) != std::string::npos;
        }
        return count;
    }
    bool Has(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The value printed after a word at the start of a line ("MAIN 1234" gives 1234).
    std::string ValueOf(const std::string& word) const
    {
        for (const std::string& line : lines)
        {
            if (line.rfind(word + " ", 0) == 0)
            {
                return line.substr(word.size() + 1);
            }
        }
        // A missing word gives an empty text, so callers comparing ids should also check something
        // that needs the word.
        return {};
    }
};

// Returns whatever way the child ended, so the caller has to check the result before trusting the
// lines.
inline ProbeRun RunProbe(const ProbeFolder& folder, const std::string& scenario, bool withoutOverride = false,
                         uint32_t timeoutMs = Platform::ChildOptions{}.timeoutMs)
{
    Platform::ChildOptions options;
    options.timeoutMs = timeoutMs;
    options.workingDirectory = Platform::FromOsPath(folder.Path().string());
    options.withoutPermissionOverride = withoutOverride;
    ProbeRun run;
    run.result = Platform::RunChild(Platform::FromOsPath(folder.Probe().string()), {scenario}, options);
    std::istringstream output(run.result.output);
    for (std::string line; std::getline(output, line);)
    {
        run.lines.push_back(line);
    }
    return run;
}

} // namespace TarnTest
