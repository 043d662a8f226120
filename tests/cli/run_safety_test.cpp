// quilvane-cli refuses bad arguments and unusable outputs before it starts,
// and keeps the work of a run that is interrupted or whose statistics fail.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "cli_runner.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs quilvane-cli with scratch as its working folder.
test::CliOutcome RunIn(const std::string& arguments, const test::ScratchFolder& scratch) {
    return test::RunCli(arguments, scratch, "cd '" + scratch.Path().string() + "' &&");
}

TEST(CliArguments, NumbersAndSizesAreStrict) {
    test::ScratchFolder scratch("qv-cli-arguments");
    ASSERT_EQ(RunIn("init --seed 1 --out s.qvf", scratch).ExitCode, 0);
    const std::string s = "'" + scratch / "s.qvf" + "'";
    struct Case {
        std::string Arguments;
        std::string Message;
    };
    const Case cases[] = {
        {"run " + s + " --steps 99999999999999999999", "--steps must be between 1 and 2147483647"},
        {"run " + s + " --steps 0", "--steps must be between 1 and 2147483647"},
        {"run " + s + " --steps ' 5'", "--steps must be between 1 and 2147483647"},
        {"run " + s + " --steps +5", "--steps must be between 1 and 2147483647"},
        {"run " + s + " --steps 5.0", "--steps must be between 1 and 2147483647"},
        {"run " + s + " --picks -1", "--picks must be between 1 and 9223372036854775807"},
        {"run " + s + " --steps 1 --stats st.csv --every 0", "--every must be between 1 and 2147483647"},
        {"run " + s + " --steps 1 --seed 4294967296", "--seed must be between 0 and 4294967295"},
        {"run " + s + " --steps 1 --out ''", "--out must name a file"},
        {"render " + s + " --mode Species --out a.png --steps -1", "--steps must be between 0 and 2147483647"},
        {"rng 1 -1", "COUNT must be between 0 and 9223372036854775807"},
        {"rng -1 3", "SEED must be between 0 and 4294967295"},
        {"init --size ' 5x5' --out a.qvf", "--size must be COLSxROWS, for example 177x113"},
        {"init --size 5x+5 --out a.qvf", "--size must be COLSxROWS, for example 177x113"},
        {"init --size 5x5x --out a.qvf", "--size must be COLSxROWS, for example 177x113"},
        {"init --size x5 --out a.qvf", "--size must be COLSxROWS, for example 177x113"},
        {"init --size 5x-5 --out a.qvf", "--size must be COLSxROWS, for example 177x113"},
        {"init --size 2049x5 --out a.qvf", "--size: columns and rows must each be from 1 to 2048"},
        {"init --preset 18 --out a.qvf", "--preset must be between 0 and 17"},
        {"init --out ''", "--out must name a file"},
    };
    const std::vector<uint8_t> before = test::ReadBytes(scratch / "s.qvf");
    // render is absent from a build without the Qt parts
    const bool withRender = RunIn("--help", scratch).Stdout.find("render") != std::string::npos;
    for (const Case& c : cases) {
        if (!withRender && c.Arguments.starts_with("render")) continue;
        const test::CliOutcome o = RunIn(c.Arguments, scratch);
        EXPECT_EQ(o.ExitCode, 2) << c.Arguments;  // the code of every usage error
        EXPECT_EQ(o.Stderr, "quilvane-cli: " + c.Message + "\n") << c.Arguments;
        EXPECT_EQ(o.Stdout, "") << c.Arguments;
    }
    EXPECT_EQ(test::ReadBytes(scratch / "s.qvf"), before);
    EXPECT_FALSE(fs::exists(scratch / "a.qvf"));
    EXPECT_FALSE(fs::exists(scratch / "a.png"));
    EXPECT_FALSE(fs::exists(scratch / "st.csv"));
}

TEST(CliInfo, RefusalsNameTheFileAndTheReasonAtOnce) {
    test::ScratchFolder scratch("qv-cli-refusals");
    {
        std::ofstream bad(scratch / "bad.qvf", std::ios::binary);
        bad << "QV3Hxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
        std::ofstream cut(scratch / "cut.qvf", std::ios::binary);
        cut << "QV2H" << std::string(996, '\0');
    }
    ASSERT_EQ(::mkfifo((scratch / "fifo.qvf").c_str(), 0600), 0);  // no writer: a blocking open would hang
    const std::string folder = scratch.Path().string();
    struct Case {
        std::string File;
        std::string Reason;
    };
    const Case cases[] = {
        {folder + "/bad.qvf", "bad signature"},
        {folder + "/cut.qvf", "shorter than its header says (1000 of at least 1024 bytes)"},
        {folder + "/fifo.qvf", "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases) {
        const test::CliOutcome o = RunIn("info " + c.File, scratch);
        EXPECT_EQ(o.ExitCode, 1) << c.File;
        EXPECT_EQ(o.Stderr, "quilvane-cli: Invalid QVF File: " + c.File + ": " + c.Reason + "\n");
    }
}

TEST(CliRun, OutputsThatCannotBeWrittenAreRefusedBeforeTheRun) {
    test::ScratchFolder scratch("qv-cli-outputs");
    ASSERT_EQ(RunIn("init --seed 1 --size 20x20 --out s.qvf", scratch).ExitCode, 0);
    ASSERT_EQ(RunIn("init --seed 2 --size 20x20 --out ro.qvf", scratch).ExitCode, 0);
    ::chmod((scratch / "ro.qvf").c_str(), 0444);
    const std::string s = "'" + scratch / "s.qvf" + "'";
    const std::string missing = scratch / "missing";
    struct Case {
        std::string Arguments;
        std::string Message;
    };
    const Case cases[] = {
        {"--out " + missing + "/o.qvf", "--out " + missing + "/o.qvf: the folder " + missing + " does not exist"},
        {"--stats " + missing + "/st.csv",
         "--stats " + missing + "/st.csv: the folder " + missing + " does not exist"},
        {"--out " + scratch / "ro.qvf", "--out " + scratch / "ro.qvf" + ": the file is read-only"},
        {"--out " + scratch.Path().string(), "--out " + scratch.Path().string() + ": not a regular file"},
    };
    const std::vector<uint8_t> before = test::ReadBytes(scratch / "s.qvf");
    for (const Case& c : cases) {
        const test::CliOutcome o = RunIn("run " + s + " --steps 3 --seed 1 " + c.Arguments, scratch);
        EXPECT_EQ(o.ExitCode, 1) << c.Arguments;
        EXPECT_EQ(o.Stderr, "quilvane-cli: " + c.Message + "\n") << c.Arguments;
        EXPECT_EQ(o.Stdout, "") << c.Arguments;  // refused before the run: no seed, no summary
    }
    EXPECT_EQ(test::ReadBytes(scratch / "s.qvf"), before);
}

TEST(CliRun, FailingStatisticsComeAfterTheSurfaceIsSaved) {
    test::ScratchFolder scratch("qv-cli-stats-full");
    ASSERT_EQ(RunIn("init --seed 1 --size 20x20 --out s.qvf", scratch).ExitCode, 0);
    // /dev/full fails every write, as a full disk does.
    const test::CliOutcome o = RunIn("run s.qvf --steps 20 --seed 3 --stats /dev/full --every 1 --out o.qvf", scratch);
    EXPECT_EQ(o.ExitCode, 1);
    EXPECT_EQ(o.Stderr, "quilvane-cli: /dev/full: writing the statistics failed (the surface was saved to o.qvf)\n");
    const test::CliOutcome info = RunIn("info o.qvf", scratch);
    EXPECT_EQ(info.ExitCode, 0) << info.Stderr;
    EXPECT_NE(info.Stdout.find("clock            20\n"), std::string::npos) << info.Stdout;
}

// Starts quilvane-cli in folder with its stderr going to a file there.
pid_t StartCli(const std::vector<std::string>& arguments, const test::ScratchFolder& folder) {
    std::vector<std::string> all = {QV_CLI_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const std::string cwd = fs::current_path();
    fs::current_path(folder.Path());
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(cwd);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits until the statistics file exists: the signal handlers are in place
// by then and the run about to start.
bool WaitForStats(const std::string& stats) {
    for (int i = 0; i < 4000; ++i) {
        if (fs::exists(stats)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliRun, AFirstSignalSavesAtATimeStepBoundary) {
    for (const int signal : {SIGINT, SIGTERM}) {
        test::ScratchFolder scratch("qv-cli-interrupt");
        ASSERT_EQ(RunIn("init --seed 1 --size 40x30 --out s.qvf", scratch).ExitCode, 0);
        const pid_t run = StartCli({"run", "s.qvf", "--steps", "2000000000", "--seed", "5", "--out", "o.qvf",
                                    "--stats", "st.csv", "--every", "1"},
                                   scratch);
        ASSERT_TRUE(WaitForStats(scratch / "st.csv"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(run, signal);
        EXPECT_EQ(ExitCodeOf(run), 128 + signal);
        const std::string err = test::ReadText(scratch / "err.txt");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(err, m, std::regex("after ([0-9]+) time steps: saved at clock ([0-9]+) to o.qvf")))
            << err;
        EXPECT_EQ(m[1], m[2]);  // the file started at clock 0
        // The same number of steps run without interruption gives the same file.
        fs::rename(scratch / "o.qvf", scratch / "interrupted.qvf");
        const test::CliOutcome whole =
            RunIn("run s.qvf --steps " + m[1].str() + " --seed 5 --out o.qvf", scratch);
        ASSERT_EQ(whole.ExitCode, 0) << whole.Stderr;
        EXPECT_EQ(test::ReadBytes(scratch / "interrupted.qvf"), test::ReadBytes(scratch / "o.qvf"));
    }
}

TEST(CliRun, ASecondSignalAbandonsTheRunWithoutTouchingTheTarget) {
    test::ScratchFolder scratch("qv-cli-abandon");
    // Large enough that a time step outlasts the pause between the signals
    // (a second signal sent before the first is handled would be merged).
    ASSERT_EQ(RunIn("init --seed 1 --size 800x600 --out s.qvf", scratch).ExitCode, 0);
    const std::vector<uint8_t> before = test::ReadBytes(scratch / "s.qvf");
    const pid_t run = StartCli({"run", "s.qvf", "--steps", "2000000000", "--seed", "5", "--stats", "st.csv",
                                "--every", "1"},
                               scratch);
    ASSERT_TRUE(WaitForStats(scratch / "st.csv"));
    ::kill(run, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(run, SIGINT);
    EXPECT_EQ(ExitCodeOf(run), 128 + SIGINT);
    EXPECT_EQ(test::ReadText(scratch / "err.txt"), "quilvane-cli: run abandoned, nothing saved\n");
    EXPECT_EQ(test::ReadBytes(scratch / "s.qvf"), before);
    for (const auto& entry : fs::directory_iterator(scratch.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".qvtmp-"), std::string::npos) << entry.path();
}

// The temporary file of a save under way in folder, or an empty string.
std::string TemporaryFileIn(const test::ScratchFolder& folder) {
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (entry.path().filename().string().find(".qvtmp-") != std::string::npos) return entry.path().string();
    return {};
}

TEST(CliRun, SignalsDuringTheSaveLetItFinish) {
    test::ScratchFolder scratch("qv-cli-signal-in-save");
    // 44 MB: the save lasts long enough to be signalled in the middle.
    ASSERT_EQ(RunIn("init --seed 1 --size 2048x256 --out s.qvf", scratch).ExitCode, 0);
    const pid_t run = StartCli({"run", "s.qvf", "--steps", "1", "--seed", "5", "--out", "o.qvf"}, scratch);
    bool saving = false;
    for (int i = 0; i < 20000 && !saving; ++i) {
        saving = !TemporaryFileIn(scratch).empty();
        if (!saving) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(saving);
    ::kill(run, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(run, SIGTERM);
    EXPECT_EQ(ExitCodeOf(run), 128 + SIGINT);
    EXPECT_NE(test::ReadText(scratch / "err.txt").find("saved at clock 1 to o.qvf"), std::string::npos)
        << test::ReadText(scratch / "err.txt");
    EXPECT_EQ(TemporaryFileIn(scratch), "");
    const test::CliOutcome info = RunIn("info o.qvf", scratch);
    EXPECT_EQ(info.ExitCode, 0) << info.Stderr;
}

}  // namespace
}  // namespace qv
