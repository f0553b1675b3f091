// Files for the sprite and animation tests: a fresh folder under the system's temporary folder,
// reached through ANSI paths with backslashes as the program writes them.
#pragma once

#include "platform/system/System.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace SpriteTest
{

// An absolute host path as the program spells it: backslashes for slashes.
inline std::string Ansi(const std::filesystem::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

class Folder
{
public:
    explicit Folder(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("tarn-" + name + "-" + std::to_string(Platform::CurrentProcessId())))
    {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~Folder() { std::filesystem::remove_all(root_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The ANSI path of a file in the folder ("sub/name" names a file in a sub-folder).
    std::string Path(const std::string& name) const { return Ansi(root_ / name); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path file = root_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return Ansi(file);
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path root_;
};

// Switches the current directory for the life of the object.
class CurrentDirectory
{
public:
    explicit CurrentDirectory(const std::filesystem::path& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CurrentDirectory() { std::filesystem::current_path(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace SpriteTest
