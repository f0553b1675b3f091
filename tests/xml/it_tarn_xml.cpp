// The tarn-xml tool run as a program: exit codes and output of check, report and dump.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace
{

struct Outcome
{
    int exitCode;
    std::string output;
};

Outcome RunTool(const std::string& arguments)
{
    const std::string tool = std::string(TARN_RUN_DIR) + "/tarn-xml";
    EXPECT_TRUE(std::filesystem::exists(tool)) << "build the tarn-xml target first";
    const std::string command = "cd '" TARN_TEST_DATA "/xml' && '" + tool + "' " + arguments + " 2>/dev/null";
    Outcome outcome{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    std::array<char, 4096> buffer;
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        outcome.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(TarnXmlTool, CheckReportsEachFile)
{
    const Outcome good = RunTool("check class_table.xml sprite.spr");
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.output, "class_table.xml: ok\nsprite.spr: ok\n");

    const Outcome bad = RunTool("check class_table.xml unended.xml");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.output, "class_table.xml: ok\n"
                          "unended.xml: error: UTF-8 length 22 to length 22 start tag 'a' at offset 6 (2:3) "
                          "expecting end tag at offset 18 (4:2)\n");

    const Outcome missing = RunTool("check missing.xml");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output, "missing.xml: error: No such file or directory\n");
}

TEST(TarnXmlTool, WrongUsageExitsWith2)
{
    EXPECT_EQ(RunTool("").exitCode, 2);
    EXPECT_EQ(RunTool("check").exitCode, 2);
    EXPECT_EQ(RunTool("frobnicate x.xml").exitCode, 2);
    EXPECT_EQ(RunTool("--acp 12345678 check class_table.xml").exitCode, 2);
    const Outcome help = RunTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--acp N"), std::string::npos);
}

TEST(TarnXmlTool, ReportAndDump)
{
    const Outcome report = RunTool("report lone_end.xml");
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_EQ(report.output, "<read encoding=\"UTF-8\" length=\"14\"/><converted_to encoding=\"\" length=\"14\"/>"
                             "<lone_end_tag tagname=\"x\" offset=\"4\"/>\n");

    const Outcome dump = RunTool("dump class_table.xml");
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.output,
              "ClassList\n"
              "  Data Index=\"1\" Name=\"기사\" HpMin=\"10\" HpMax=\"20\" Rate=\"0.5\"\n"
              "  Data Index=\"2\" Name=\"마법사\" HpMin=\"5\" HpMax=\"12\" Rate=\"1.25\"\n"
              "  Data Index=\"3\" Name=\"궁수 & 사냥꾼\" HpMin=\"7\" HpMax=\"15\" Rate=\"0.75\"\n");

    const Outcome mixed = RunTool("dump mixed.xml");
    EXPECT_EQ(mixed.output, "r a=\"1>2\"\n  e\n");
}

} // namespace
