// Runs olvane-replay on a script and reads what it printed: the state lines as key=value maps,
// the exit status and the reason on standard error.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace E2E
{

using State = std::map<std::string, std::string>;

struct ReplayResult
{
    int status = -1;
    std::vector<State> states;
    std::string errors;
};

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline State ParseState(const std::string& line)
{
    State state;
    std::istringstream pairs(line);
    std::string pair;
    while (pairs >> pair)
    {
        const size_t equals = pair.find('=');
        state[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
    }
    return state;
}

// A scratch folder of the test's own, removed afterwards.
class Scratch
{
public:
    explicit Scratch(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("olvane-e2e-" + name + "-" + std::to_string(std::random_device()())))
    {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~Scratch() { std::filesystem::remove_all(root_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A copy of the runtime folder (programs, content, font) without its logs and crash reports, so a
// test can change the game's files. Files are linked where the file system allows it.
inline void CopyRunFolder(const std::filesystem::path& run, const std::filesystem::path& copy)
{
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(run))
    {
        const fs::path relative = fs::relative(entry.path(), run);
        if (*relative.begin() == "Log" || entry.path().extension() == ".dmp")
            continue;
        const fs::path target = copy / relative;
        if (entry.is_directory())
        {
            fs::create_directories(target);
            continue;
        }
        fs::create_directories(target.parent_path());
        std::error_code linked;
        fs::create_hard_link(entry.path(), target, linked);
        if (linked)
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
}

// Plays the script text with the given replay program; screenshots go to `out`.
inline ReplayResult RunReplay(const std::filesystem::path& program, const std::string& script,
                              const std::filesystem::path& out, const std::string& extraArguments = "")
{
    std::filesystem::create_directories(out);
    const std::filesystem::path scriptFile = out / "script.replay";
    std::ofstream(scriptFile, std::ios::binary) << script;
    const std::filesystem::path stdoutFile = out / "stdout.txt";
    const std::filesystem::path stderrFile = out / "stderr.txt";
    const std::string command = "'" + program.string() + "' " + extraArguments + " --out '" + out.string() +
                                "' '" + scriptFile.string() + "' >'" + stdoutFile.string() + "' 2>'" +
                                stderrFile.string() + "'";
    const int raw = std::system(command.c_str());
    ReplayResult result;
    // std::system returns the shell's wait status: the exit code is in the second byte.
    result.status = raw == -1 ? -1 : (raw >> 8) & 0xFF;
    std::istringstream lines(ReadAll(stdoutFile));
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("frame=", 0) == 0)
            result.states.push_back(ParseState(line));
    }
    result.errors = ReadAll(stderrFile);
    return result;
}

} // namespace E2E
