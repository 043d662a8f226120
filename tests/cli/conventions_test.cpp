// The command-line conventions of quilvane-cli: one exit code for every
// usage error, --version, and "-" for standard input and output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "cli_runner.h"
#include "quilvane_version.h"

namespace qv {

namespace {

// The bytes of two surface files outside the parameter block's texts (the
// path a file records of itself, and the notes).
bool SameSurface(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    constexpr size_t TextsBegin = 28 + 191, TextsEnd = 1024;
    return a.size() == b.size() && a.size() > TextsEnd && std::memcmp(a.data(), b.data(), TextsBegin) == 0 &&
           std::memcmp(a.data() + TextsEnd, b.data() + TextsEnd, a.size() - TextsEnd) == 0;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

TEST(CliConventions, EveryUsageErrorExitsWithTwoAndNamesWhatIsWrong) {
    test::ScratchFolder scratch("qv-cli-usage");
    const std::string s = Quoted(scratch / "s.qvf");
    ASSERT_EQ(test::RunCli("init --seed 1 --size 8x8 -o " + s, scratch).ExitCode, 0);
    struct Case {
        std::string Arguments;
        std::string Mentions;
    };
    const Case cases[] = {
        {"", "A subcommand is required"},
        {"frobnicate", "frobnicate"},
        {"init --bogus", "init: unknown option --bogus"},  // not "--out is required"
        {"run " + s + " --steps 1 --frob", "run: unknown option --frob"},
        {"init", "--out is required"},
        {"run " + s, "--steps or --picks"},
        {"run " + s + " --steps 1 --picks 5", "excludes"},
        {"init --size 4x4 --preset 1 -o x.qvf", "excludes"},
        {"init --mode five -o x.qvf", "--mode must be between 0 and 4"},
        {"run " + s + " --every 5 --steps 1", "--stats"},
    };
    for (const Case& c : cases) {
        const test::CliOutcome o = test::RunCli(c.Arguments, scratch);
        EXPECT_EQ(o.ExitCode, 2) << c.Arguments << ": " << o.Stderr;
        EXPECT_NE(o.Stderr.find(c.Mentions), std::string::npos) << c.Arguments << ": " << o.Stderr;
        EXPECT_EQ(std::count(o.Stderr.begin(), o.Stderr.end(), '\n'), 1) << c.Arguments << ": " << o.Stderr;
    }
    // a failure of the work itself is not a usage error
    EXPECT_EQ(test::RunCli("info /nonexistent/x.qvf", scratch).ExitCode, 2) << "a missing file is a bad argument";
    const std::string bad = scratch / "bad.qvf";
    std::ofstream(bad) << "QV3H";
    EXPECT_EQ(test::RunCli("info " + Quoted(bad), scratch).ExitCode, 1);
}

TEST(CliConventions, VersionIsTheProjectsOwn) {
    test::ScratchFolder scratch("qv-cli-version");
    for (const char* flag : {"--version", "-V"}) {
        const test::CliOutcome o = test::RunCli(flag, scratch);
        EXPECT_EQ(o.ExitCode, 0) << flag;
        EXPECT_EQ(o.Stdout, std::string("quilvane-cli ") + ProjectVersion + "\n") << flag;
    }
}

TEST(CliConventions, DashIsStandardInputAndOutput) {
    test::ScratchFolder scratch("qv-cli-dash");
    const std::string seed = scratch / "seed.qvf", saved = scratch / "saved.qvf";
    // init to standard output gives the surface a file would hold
    ASSERT_EQ(test::RunCli("init --seed 5 --size 30x20 -o " + Quoted(seed), scratch).ExitCode, 0);
    const test::CliOutcome made = test::RunCli("init --seed 5 --size 30x20 -o -", scratch);
    ASSERT_EQ(made.ExitCode, 0) << made.Stderr;
    EXPECT_TRUE(SameSurface(std::vector<uint8_t>(made.Stdout.begin(), made.Stdout.end()), test::ReadBytes(seed)));

    // run from standard input to standard output, and from a file to a file
    const test::CliOutcome run = test::RunCli("run - --seed 6 --steps 30 < " + Quoted(seed), scratch);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_NE(run.Stderr.find("clock 30, living cells"), std::string::npos) << run.Stderr;
    ASSERT_EQ(test::RunCli("run " + Quoted(seed) + " --seed 6 --steps 30 -o " + Quoted(saved), scratch).ExitCode, 0);
    EXPECT_TRUE(SameSurface(std::vector<uint8_t>(run.Stdout.begin(), run.Stdout.end()), test::ReadBytes(saved)));

    // info reads standard input; the statistics go to standard output and
    // the run's report to standard error
    const test::CliOutcome info = test::RunCli("info - < " + Quoted(saved), scratch);
    EXPECT_EQ(info.ExitCode, 0) << info.Stderr;
    EXPECT_NE(info.Stdout.find("clock            30"), std::string::npos) << info.Stdout;
    const test::CliOutcome stats =
        test::RunCli("run " + Quoted(seed) + " --seed 6 --steps 20 --stats - -o " + Quoted(saved), scratch);
    ASSERT_EQ(stats.ExitCode, 0) << stats.Stderr;
    EXPECT_TRUE(stats.Stdout.starts_with("clock,living,")) << stats.Stdout;
    EXPECT_NE(stats.Stdout.find("\n10,"), std::string::npos) << stats.Stdout;
    EXPECT_NE(stats.Stderr.find("clock 20, living cells"), std::string::npos) << stats.Stderr;

    // a picture to standard output is the picture a file gets
    const std::string picture = scratch / "p.png";
    const test::CliOutcome shown = test::RunCli("render " + Quoted(saved) + " --mode Energy -o -", scratch);
    if (test::RunCli("--help", scratch).Stdout.find("render") != std::string::npos) {
        ASSERT_EQ(test::RunCli("render " + Quoted(saved) + " --mode Energy -o " + Quoted(picture), scratch).ExitCode, 0);
        EXPECT_EQ(std::vector<uint8_t>(shown.Stdout.begin(), shown.Stdout.end()), test::ReadBytes(picture));
    }
}

TEST(CliConventions, ABinaryFileIsNotWrittenToATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) to give a terminal";
    test::ScratchFolder scratch("qv-cli-terminal");
    // script(1) runs the command with a terminal as its standard output
    const std::string log = scratch / "log.txt";
    const std::string command = "script -qec '" + std::string(QV_CLI_PATH) + " init -o -' /dev/null > '" + log + "' 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1);
    const std::string shown = test::ReadText(log);
    EXPECT_NE(shown.find("--out -: standard output is a terminal"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("QV2H"), std::string::npos) << "no surface bytes on the terminal";
}

}  // namespace qv
