// The program's answers before it draws anything: usage, version, a wrong
// option (exit code 2, the option named on stderr) and a display it cannot
// reach (exit code 1).
#include <gtest/gtest.h>

#include "quilvane_version.h"
#include "saver_process.h"

namespace qv::test {
namespace {

struct ProgramCase {
    std::vector<std::string> Args;
    std::vector<std::string> Environment;
    int ExitCode;
    const char* Said;  // on stdout or stderr
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
    for (const std::string& w : c.Args) *out << w << " ";
}

class SaverProgram : public ::testing::TestWithParam<ProgramCase> {};

INSTANTIATE_TEST_SUITE_P(
    Table, SaverProgram,
    ::testing::Values(ProgramCase{{"--help"}, {}, 0, "--window-id ID"},
                      ProgramCase{{"--version"}, {}, 0, ProjectVersion},
                      ProgramCase{{"--delay", "soon"}, {}, 2, "--delay wants a whole number"},
                      ProgramCase{{"--window-id", "0xZZ"}, {}, 2, "--window-id"},
                      ProgramCase{{"--root"}, {"DISPLAY=:99999"}, 1, "cannot connect to the X display"},
                      ProgramCase{{"--root"}, {"XSCREENSAVER_WINDOW=nonsense"}, 1, "XSCREENSAVER_WINDOW"}));

TEST_P(SaverProgram, AnswersAndEndsWithItsCode) {
    const ProgramCase& c = GetParam();
    Scratch scratch;
    const std::string out = scratch / "out.txt";
    std::string command;
    for (const std::string& e : c.Environment) command += e + " ";
    command += std::string("'") + QV_SAVER_PATH + "'";
    for (const std::string& a : c.Args) command += " '" + a + "'";
    command += " >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.ExitCode);
    const std::string said = FileText(out);
    EXPECT_NE(said.find(c.Said), std::string::npos) << said;
}

}  // namespace
}  // namespace qv::test
