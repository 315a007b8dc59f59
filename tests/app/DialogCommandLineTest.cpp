// The dialog program's command line: --help and --version are answered on
// standard output without a display and open no dialog; the first argument
// otherwise is the path, after "--" whatever it begins with.
#include <string>

#include <gtest/gtest.h>

#include "DialogCommandLine.h"
#include "ProgramVersion.h"
#include "TestFiles.h"

namespace {

struct AnswerCase {
    const char* name;
    const char* argument;
    std::string (*expected)();
};

class DialogAnswersWithoutDisplay : public testing::TestWithParam<AnswerCase> {};

TEST_P(DialogAnswersWithoutDisplay, OnStandardOutputWithStatusZero)
{
    const AnswerCase& c = GetParam();
    // No display of any kind: Qt would end the program with status 134.
    const std::string output = CommandOutput("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                             std::string(SORBELT_DIALOG_EXE) + "' " + c.argument +
                                             " 2>&1 < /dev/null; echo \"status $?\"");
    EXPECT_EQ(output, c.expected() + "status 0\n");
}

INSTANTIATE_TEST_SUITE_P(
    DialogCommandLine, DialogAnswersWithoutDisplay,
    testing::Values(AnswerCase{"help", "--help", DialogUsageText},
                    AnswerCase{"version", "--version", [] { return ProgramVersionText("sorbelt"); }},
                    AnswerCase{"helpBeforeAPath", "--help part.kon", DialogUsageText}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(DialogCommandLine, StandardOutputThatCannotBeWrittenIsStatusOne)
{
    const std::string output = CommandOutput("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                             std::string(SORBELT_DIALOG_EXE) +
                                             "' --version > /dev/full 2>/dev/null; echo \"status $?\"");
    EXPECT_EQ(output, "status 1\n");
}

TEST(DialogCommandLine, VersionIsTheProjectsUnderTheMitLicense)
{
    const std::string version = ProgramVersionText("sorbelt");
    EXPECT_EQ(version.rfind(std::string("sorbelt ") + PROJECT_VERSION + "\n", 0), 0U) << version;
    EXPECT_NE(version.find("\nMIT License"), std::string::npos) << version;
}

}  // namespace
