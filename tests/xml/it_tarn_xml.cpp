// The tarn-xml tool run as a program: exit codes and output of check, report and dump.
#include <gtest/gtest.h>

#include "support/Host.h"
#include "support/TempPath.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

struct Outcome
{
    // The tool's exit status, or -1 when it could not be started or was ended by a signal.
    int exitCode;
    std::string output;
};

// Runs tarn-xml in the folder (the test data by default), under a generous watchdog: a tool that
// waits for input that never comes ends with the timeout's status instead of hanging the test.
Outcome RunTool(const std::string& arguments, const std::string& folder = TARN_TEST_DATA "/xml")
{
    const std::filesystem::path tool = TestHost::ProgramPath(TARN_RUN_DIR, "tarn-xml");
    EXPECT_TRUE(std::filesystem::exists(tool)) << "build the tarn-xml target first";
    const TestHost::ProgramResult result = TestHost::RunProgram({tool, arguments, folder});
    return {result.exitCode, result.out};
}

TEST(TarnXmlTool, CheckReportsEachFile)
{
    const Outcome good = RunTool("check class_table.xml sprite.spr");
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.output, "class_table.xml: ok\nsprite.spr: ok\n");

    // A bad file does not hide the result of the good one; it makes the exit code of the whole run
    // 1.
    const Outcome bad = RunTool("check class_table.xml unended.xml");
    EXPECT_EQ(bad.exitCode, 1);
    // Both places are given as an offset and as line:column, counted from 1.
    EXPECT_EQ(bad.output, "class_table.xml: ok\n"
                          "unended.xml: error: UTF-8 length 22 to length 22 start tag 'a' at offset 6 (2:3) "
                          "expecting end tag at offset 18 (4:2)\n");

    const Outcome missing = RunTool("check missing.xml");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output, "missing.xml: error: No such file or directory\n");
}

TEST(TarnXmlTool, WrongUsageExitsWith2)
{
    // These cases lack a command, lack a file, and name an unknown command.
    EXPECT_EQ(RunTool("").exitCode, 2);
    EXPECT_EQ(RunTool("check").exitCode, 2);
    EXPECT_EQ(RunTool("frobnicate x.xml").exitCode, 2);
    // The file is good and checks with 0 elsewhere, so the 2 comes from the code page number.
    EXPECT_EQ(RunTool("--acp 12345678 check class_table.xml").exitCode, 2);
    const Outcome help = RunTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--acp N"), std::string::npos);
}

TEST(TarnXmlTool, ReportAndDump)
{
    // The report prints the result records on one line as they are, and its exit code still tells
    // that the file did not parse.
    const Outcome report = RunTool("report lone_end.xml");
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_EQ(report.output,
              "<read encoding=\"UTF-8\" length=\"14\"/><converted_to encoding=\"\" length=\"14\"/>"
              "<lone_end_tag tagname=\"x\" offset=\"4\"/>\n");

    const Outcome dump = RunTool("dump class_table.xml");
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.output,
              "ClassList\n"
              "  Data Index=\"1\" Name=\"기사\" HpMin=\"10\" HpMax=\"20\" Rate=\"0.5\"\n"
              "  Data Index=\"2\" Name=\"마법사\" HpMin=\"5\" HpMax=\"12\" Rate=\"1.25\"\n"
              "  Data Index=\"3\" Name=\"궁수 & 사냥꾼\" HpMin=\"7\" HpMax=\"15\" Rate=\"0.75\"\n");

    // The > inside the quoted value must not end the start tag.
    const Outcome mixed = RunTool("dump mixed.xml");
    EXPECT_EQ(mixed.output, "r a=\"1>2\"\n  e\n");
}

// A fresh folder of files for one test.
class TarnXmlFiles : public ::testing::Test
{
protected:
    // folder_ has its initial value by now, since members are set up before the constructor's body
    // runs.
    TarnXmlFiles() { std::filesystem::create_directories(folder_); }
    ~TarnXmlFiles() override { std::filesystem::remove_all(folder_); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    // The tool runs inside the test's folder, so the names given to Write can be used as they are.
    Outcome Run(const std::string& arguments) const { return RunTool(arguments, folder_.string()); }

    std::filesystem::path folder_ = TarnTest::TempPath("tarn-xml");
};

// Each level deeper adds two blanks up to 32 levels; deeper lines say their depth instead, so the
// output grows with the number of elements, not with the square of their depth.
TEST_F(TarnXmlFiles, DumpCapsTheIndentation)
{
    // 40 levels go past the cap of 32, so the output has lines on both sides of it.
    std::string nested;
    for (int i = 0; i < 40; ++i)
        nested += "<e>";
    for (int i = 0; i < 40; ++i)
        nested += "</e>";
    Write("deep.xml", nested);
    const Outcome dump = Run("dump deep.xml");
    EXPECT_EQ(dump.exitCode, 0);
    std::vector<std::string> lines;
    // A line counts when its newline is found, so the 40 below also requires a newline after the
    // last one.
    for (size_t start = 0, end; (end = dump.output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(dump.output.substr(start, end - start));
    ASSERT_EQ(lines.size(), 40u) << dump.output;
    EXPECT_EQ(lines[31], std::string(62, ' ') + "e");
    EXPECT_EQ(lines[32], std::string(64, ' ') + "[depth 32] e");
    // Seven levels further down the indent is still 64 and just the number has grown.
    EXPECT_EQ(lines[39], std::string(64, ' ') + "[depth 39] e");
}

TEST_F(TarnXmlFiles, OnlyRegularFilesAreRead)
{
    std::filesystem::create_directory(folder_ / "dir.xml");
    EXPECT_EQ(Run("dump dir.xml").exitCode, 1);
    if (!TestHost::MakeFifo(folder_ / "fifo.xml"))
    {
        const Outcome folder = Run("check dir.xml");
        EXPECT_EQ(folder.exitCode, 1);
        EXPECT_EQ(folder.output, "dir.xml: error: is a folder, not a file\n");
        GTEST_SKIP() << "the host's file system has no FIFOs: the folder alone was tried";
    }
    const Outcome check = Run("check dir.xml fifo.xml");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.output, "dir.xml: error: is a folder, not a file\n"
                            "fifo.xml: error: not a regular file (a FIFO)\n");
    EXPECT_EQ(Run("report fifo.xml").exitCode, 1);
}

// What a load changed, and what a reader would silently take, is reported with its place; the
// document stays well-formed (exit 0) unless --strict is given.
TEST_F(TarnXmlFiles, CheckWarnsAboutLostCharactersRemovedNulsAndRepeatedAttributes)
{
    Write("lost.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r n=\"\xB0\xA1\"/>");
    // Not "nul.xml": Windows takes that name, whatever its extension, for its null device.
    Write("nuls.xml", std::string("<r>\n<e>a\0b</e>\n\0</r>", 20));
    Write("dup.xml", "<r>\n  <e a=\"1\" b=\"2\" a=\"3\"/>\n</r>");
    Write("wide.xml",
          std::string("\xFF\xFE<\0r\0>\0\n\0\x01\x0E<\0/\0r\0>\0", 20)); // U+0E01 is not in code page 949
    const Outcome check = Run("check lost.xml nuls.xml dup.xml wide.xml");
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.output,
              "lost.xml: warning: characters lost in the conversion to code page 949, the first at 2:7\n"
              "lost.xml: ok, with 1 warning\n"
              "nuls.xml: warning: 2 NUL characters removed, the first at 2:5\n"
              "nuls.xml: ok, with 1 warning\n"
              "dup.xml: warning: attribute 'a' repeated at 2:18 (a reader takes the first)\n"
              "dup.xml: ok, with 1 warning\n"
              "wide.xml: warning: characters lost in the conversion to code page 949, the first at 2:1\n"
              "wide.xml: ok, with 1 warning\n");

    Write("class.xml", "<r a=\"1\"/>");
    const Outcome strictOne = Run("check --strict class.xml dup.xml");
    EXPECT_EQ(strictOne.exitCode, 1);
    EXPECT_EQ(strictOne.output,
              "class.xml: ok\n"
              "dup.xml: warning: attribute 'a' repeated at 2:18 (a reader takes the first)\n"
              "dup.xml: error: 1 warning with --strict\n");
}

} // namespace
