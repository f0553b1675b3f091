// A scratch working folder with an XML/ subfolder, made current for as long as it lives, so the
// loaders' fixed relative paths ("./XML/Class.XML") find the files a test puts there.
#pragma once

#include "platform/system/System.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace TarnTest
{

class TableFolder
{
public:
    TableFolder() : root_(UniqueRoot()), previous_(std::filesystem::current_path())
    {
        std::filesystem::create_directories(root_ / "XML");
        std::filesystem::create_directories(root_ / "Log"); // the log writer's relative folder
        std::filesystem::current_path(root_);
    }
    ~TableFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    TableFolder(const TableFolder&) = delete;
    TableFolder& operator=(const TableFolder&) = delete;

    // Copies a fixture of tests/data/excel under the table's file name, such as "Class.XML".
    void Add(const std::string& fixture, const std::string& tableFile) const
    {
        std::filesystem::copy_file(std::filesystem::path(TARN_TEST_DATA) / "excel" / fixture,
                                   root_ / "XML" / tableFile);
    }

    void Write(const std::string& tableFile, const std::string& text) const
    {
        std::ofstream(root_ / "XML" / tableFile, std::ios::binary) << text;
    }

private:
    static std::filesystem::path UniqueRoot()
    {
        static std::atomic<int> next{0};
        return std::filesystem::temp_directory_path() /
               ("tarn-excel-" + std::to_string(Platform::CurrentProcessId()) + "-" + std::to_string(next++));
    }

    std::filesystem::path root_;
    std::filesystem::path previous_;
};

} // namespace TarnTest
