// A temporary path of the running test alone: CTest runs the tests of one program in
// separate processes at once, so a fixed name in the temporary folder would be shared.
#pragma once

#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace TarnTest
{

inline std::filesystem::path TempPath(const std::string& stem)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = stem + "-" + std::to_string(Platform::CurrentProcessId());
    if (test != nullptr)
        name += std::string("-") + test->test_suite_name() + "-" + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return std::filesystem::temp_directory_path() / name;
}

} // namespace TarnTest
