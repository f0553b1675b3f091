// The SDK as a game maker gets it: installed into a prefix of its own, its public headers checked,
// and examples/hello-tarn configured, built against the installed package and run headless.
#include "ReplayRun.h"

#include "core/TarnVersion.h"
#include "platform/render/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct Outcome
{
    int status = -1;
    std::string output; // standard output and error together
};

// Runs a shell command with its output in a file of the folder.
Outcome Shell(const std::string& command, const fs::path& folder)
{
    const fs::path log = folder / "command.txt";
    const int raw = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    return {raw == -1 ? -1 : (raw >> 8) & 0xFF, E2E::ReadAll(log)};
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// ---- the header check itself, on small trees that each hold one fault or none ----
struct HeaderCase
{
    const char* name;
    const char* text;
    const char* fault; // empty: the tree passes
};

class PublicHeaderCheck : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(PublicHeaderCheck, RefusesEveryIncludeOutsideTheStandardLibraryAndTheSdk)
{
    const HeaderCase& c = GetParam();
    E2E::Scratch scratch(std::string("headers-") + c.name);
    fs::create_directories(scratch.Root() / "include/tarn/core");
    std::ofstream(scratch.Root() / "include/tarn/core/Present.h") << "#pragma once\n";
    fs::create_directories(scratch.Root() / "include/tarn/view");
    std::ofstream(scratch.Root() / "include/tarn/view/Probe.h") << "#pragma once\n" << c.text;

    const Outcome check = Shell("bash " + Quoted(TARN_SOURCE_DIR "/scripts/check-public-headers.sh") + " " +
                                    Quoted(scratch.Root() / "include"),
                                scratch.Root());
    if (std::string(c.fault).empty())
    {
        EXPECT_EQ(check.status, 0) << check.output;
        return;
    }
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("tarn/view/Probe.h: " + std::string(c.fault)), std::string::npos)
        << check.output;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, PublicHeaderCheck,
    ::testing::Values(
        HeaderCase{"Standard", "#include <vector>\n#include <cstdint>\n#include <tarn/core/Present.h>\n", ""},
        HeaderCase{"Sdl", "#include <SDL.h>\n", "includes <SDL.h>, which is not a C++ standard header"},
        HeaderCase{"FreeType", "#  include <ft2build.h>\n", "includes <ft2build.h>, which is not"},
        HeaderCase{"Posix", "#include <vector>\n#include <sys/types.h>\n",
                   "includes <sys/types.h>, which is not"},
        HeaderCase{"PosixC", "#include <unistd.h>\n", "includes <unistd.h>, which is not"},
        HeaderCase{"NotInstalled", "#include <tarn/platform/render/RenderDevice.h>\n",
                   "includes <tarn/platform/render/RenderDevice.h>, which is not installed"},
        HeaderCase{"ShortInclude", "#include \"view/Mode.h\"\n",
                   "includes \"view/Mode.h\"; a public header"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PublicHeaders, TheStagedHeadersPassTheCheck)
{
    E2E::Scratch scratch("headers-staged");
    const Outcome check = Shell("bash " + Quoted(TARN_SOURCE_DIR "/scripts/check-public-headers.sh") + " " +
                                    Quoted(TARN_SDK_STAGED_INCLUDE),
                                scratch.Root());
    EXPECT_EQ(check.status, 0) << check.output;
    // The platform internals a game never needs stay out; the headers a game's code meets are in.
    EXPECT_FALSE(fs::exists(fs::path(TARN_SDK_STAGED_INCLUDE) / "tarn/platform/render/RenderDevice.h"));
    EXPECT_FALSE(fs::exists(fs::path(TARN_SDK_STAGED_INCLUDE) / "tarn/platform/crash/FaultReport.h"));
    for (const char* header : {"tarn/view/Direct2D.h", "tarn/xml/XMLDocument.h", "tarn/core/TarnVersion.h",
                               "tarn/platform/system/System.h", "tarn/platform/window/Messages.h"})
        EXPECT_TRUE(fs::exists(fs::path(TARN_SDK_STAGED_INCLUDE) / header)) << header;
}

// ---- the API reference's comment count, through the real doxygen settings and filter ----
struct CommentCase
{
    const char* name;
    const char* header;  // file name under tarn/view/
    const char* text;    // after the file's opening comment
    const char* missing; // the one entry listed as without a comment; empty: none
};

class ApiComments : public ::testing::TestWithParam<CommentCase>
{
};

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

TEST_P(ApiComments, EveryClassAndFreeFunctionNeedsAComment)
{
    const CommentCase& c = GetParam();
    if (std::system("command -v doxygen >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "doxygen is not installed (bash scripts/install-deps.sh docs)";
    E2E::Scratch scratch(std::string("comments-") + c.name);
    const fs::path include = scratch.Root() / "include";
    fs::create_directories(include / "tarn/view");
    std::ofstream(include / "tarn/view" / c.header) << "// " << c.header << ": a header of the case.\n"
                                                    << "#pragma once\n\nnamespace TarnView\n{\n"
                                                    << c.text << "\n} // namespace TarnView\n";
    std::string doxyfile = E2E::ReadAll(TARN_SOURCE_DIR "/docs/Doxyfile.in");
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"PROJECT_VERSION", "0"},
                                      {"TARN_DOCS_DIR", scratch.Root().string()},
                                      {"TARN_STAGED_INCLUDE", include.string()},
                                      {"CMAKE_SOURCE_DIR", TARN_SOURCE_DIR},
                                      {"TARN_DOCS_WARN_UNDOCUMENTED", "NO"}})
        doxyfile = Replaced(doxyfile, "@" + name + "@", value);
    std::ofstream(scratch.Root() / "Doxyfile") << doxyfile;
    const Outcome doxygen = Shell("cd " + Quoted(scratch.Root()) + " && doxygen Doxyfile", scratch.Root());
    ASSERT_EQ(doxygen.status, 0) << doxygen.output;
    EXPECT_EQ(E2E::ReadAll(scratch.Root() / "warnings.txt"), "");

    const Outcome count = Shell("python3 " + Quoted(TARN_SOURCE_DIR "/scripts/count-api-comments.py") + " " +
                                    Quoted(scratch.Root() / "xml"),
                                scratch.Root());
    const std::string missing = c.missing;
    EXPECT_EQ(count.status, missing.empty() ? 0 : 1) << count.output;
    if (!missing.empty())
    {
        EXPECT_NE(count.output.find("  " + missing), std::string::npos) << count.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ApiComments,
    ::testing::Values(
        // A header named after its class: the opening comment is the class's comment.
        CommentCase{"ClassOfTheHeader", "Widget.h", "class Widget\n{\n};\n", ""},
        CommentCase{"OtherClass", "Widgets.h", "class Stray\n{\n};\n", "TarnView::Stray"},
        CommentCase{"OwnComment", "Widgets.h", "// A thing of its own.\nclass Stray\n{\n};\n", ""},
        // One comment over a group of one-line declarations covers each of them.
        CommentCase{"Group", "Sizes.h",
                    "// Sizes in pixels.\nint Width(int a);\nint Height(int a,\n           int b);\n", ""},
        CommentCase{"AfterABlankLine", "Sizes.h",
                    "// Sizes in pixels.\nint Width(int a);\n\nint Height(int a);\n",
                    "tarn/view/Sizes.h: int TarnView::Height(int a)"},
        CommentCase{"SectionMarker", "Sizes.h", "// ---- sizes ----\nint Width(int a);\n",
                    "tarn/view/Sizes.h: int TarnView::Width(int a)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the example game against the installed package ----
struct Area
{
    uint32_t left, top, right, bottom;
};

// How many pixels of the area have the look asked for.
template <typename Look> uint32_t Count(const Platform::ArgbImage& image, const Area& area, Look look)
{
    uint32_t count = 0;
    for (uint32_t y = area.top; y < area.bottom && y < image.height; ++y)
        for (uint32_t x = area.left; x < area.right && x < image.width; ++x)
        {
            const uint32_t pixel = image.At(x, y);
            count += look((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) ? 1 : 0;
        }
    return count;
}

// The crash reports the game left beside itself.
std::vector<fs::path> CrashReports(const fs::path& folder)
{
    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.path().extension() == ".dmp")
            reports.push_back(entry.path());
    }
    return reports;
}

const auto dark = [](uint32_t r, uint32_t g, uint32_t b) { return r < 96 && g < 96 && b < 96; };
const auto gold = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 140 && b < 120; };
const auto blue = [](uint32_t r, uint32_t g, uint32_t b) { return b > 150 && r + 60 < b && g < b; };

TEST(SdkExample, InstallsBuildsAgainstThePackageAndRunsHeadless)
{
    E2E::Scratch scratch("sdk-example");
    const fs::path prefix = scratch.Root() / "prefix";
    const fs::path build = scratch.Root() / "build";
    const std::string environment = "XDG_STATE_HOME=" + Quoted(scratch.Root() / "state") + " ";

    const Outcome install =
        Shell("cmake --install " + Quoted(TARN_BUILD_DIR) + " --prefix " + Quoted(prefix), scratch.Root());
    ASSERT_EQ(install.status, 0) << install.output;
    for (const char* file : {"lib/cmake/Tarn/TarnConfig.cmake", "lib/cmake/Tarn/TarnConfigVersion.cmake",
                             "lib/cmake/Tarn/TarnTargets.cmake", "include/tarn/view/Direct2D.h",
                             "bin/tarn-crop", "bin/tarn-xml", "bin/tarn-check"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    // The installed tools answer from the prefix, away from the build's runtime folder.
    for (const char* tool : {"tarn-crop", "tarn-xml", "tarn-check"})
    {
        const Outcome version =
            Shell(environment + Quoted(prefix / "bin" / tool) + " --version", scratch.Root());
        EXPECT_EQ(version.status, 0) << tool << ": " << version.output;
        EXPECT_EQ(version.output, std::string(tool) + " " TARN_VERSION_STRING "\n");
    }
    const Outcome help = Shell(environment + Quoted(prefix / "bin/tarn-check") + " --help", scratch.Root());
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_TRUE(help.output.starts_with("usage: tarn-check [FOLDER]")) << help.output;
    const Outcome headers = Shell("bash " + Quoted(TARN_SOURCE_DIR "/scripts/check-public-headers.sh") + " " +
                                      Quoted(prefix / "include"),
                                  scratch.Root());
    EXPECT_EQ(headers.status, 0) << headers.output;

    const Outcome configure = Shell(
        environment + "cmake -S " + Quoted(TARN_SOURCE_DIR "/examples/hello-tarn") + " -B " + Quoted(build) +
            " -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=" + Quoted(TARN_CXX_COMPILER) +
            " -DCMAKE_PREFIX_PATH=" + Quoted(prefix),
        scratch.Root());
    ASSERT_EQ(configure.status, 0) << configure.output;
    const Outcome compile = Shell(environment + "cmake --build " + Quoted(build) + " -j 2", scratch.Root());
    ASSERT_EQ(compile.status, 0) << compile.output;

    const fs::path shot = scratch.Root() / "shot.png";
    const Outcome run = Shell(environment + "timeout 60 " + Quoted(build / "hello-tarn") +
                                  " --frames 120 --screenshot " + Quoted(shot),
                              scratch.Root());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(CrashReports(build).empty()) << "a report without a fault";

    Platform::ArgbImage image;
    ASSERT_TRUE(Platform::LoadArgbImage(shot.string(), 0, image)) << Platform::LastImageError();
    EXPECT_EQ(image.width, 1024u);
    EXPECT_EQ(image.height, 768u);
    // Dark text of the table's first line, the gold star and the blue button, each where the
    // game puts it on its white background.
    EXPECT_GT(Count(image, {40, 40, 500, 80}, dark), 300u) << "no greeting drawn";
    EXPECT_GT(Count(image, {860, 80, 908, 128}, gold), 200u) << "no star drawn";
    EXPECT_GT(Count(image, {40, 330, 200, 370}, blue), 2000u) << "no button drawn";
    EXPECT_EQ(Count(image, {0, 600, 1024, 768}, dark), 0u) << "drawn where nothing belongs";

    // Played again from an input script: F12 raises an error, and a Korean syllable is left
    // composing in the name field, as an input method leaves it between two key presses.
    const fs::path script = scratch.Root() / "input.txt";
    std::ofstream(script) << "30 down 123\n34 up 123\n60 compose \xED\x95\x9C\n";
    const fs::path typedShot = scratch.Root() / "typed.png";
    const Outcome typed =
        Shell(environment + "timeout 60 " + Quoted(build / "hello-tarn") + " --frames 120 --screenshot " +
                  Quoted(typedShot) + " --input " + Quoted(script),
              scratch.Root());
    ASSERT_EQ(typed.status, 0) << typed.output;
    EXPECT_EQ(CrashReports(build).size(), 1u) << "F12's error is reported once";
    Platform::ArgbImage typedImage;
    ASSERT_TRUE(Platform::LoadArgbImage(typedShot.string(), 0, typedImage))
        << "the loop did not go on after F12";
    // The name field's line: the label and the cursor alone, then with the composing syllable.
    const Area nameLine{40, 250, 400, 290};
    EXPECT_GT(Count(typedImage, nameLine, blue), Count(image, nameLine, blue) + 40u)
        << "no composition drawn";
    EXPECT_GT(Count(typedImage, {40, 40, 500, 80}, dark), 300u) << "the frames after F12 drew nothing";

    // Its log went to dated files in Log/ beside the game, with its start and its end.
    std::string logs;
    if (fs::is_directory(build / "Log"))
        for (const auto& entry : fs::directory_iterator(build / "Log"))
            logs += E2E::ReadAll(entry.path());
    EXPECT_NE(logs.find("hello-tarn started"), std::string::npos);
    EXPECT_NE(logs.find("hello-tarn ended"), std::string::npos);
}

} // namespace
