// quilvane-cli refuses bad arguments and unusable outputs before it starts,
// and keeps the work of a run that is interrupted (by Ctrl+C, SIGTERM,
// timeout(1) or a closed terminal) or whose statistics fail.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <thread>

#include "cli_runner.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

// Longer than the program's own gap between a first and a second signal
// (one second), with room for a loaded machine's late handler.
constexpr std::chrono::milliseconds SecondSignalGapInTests{2500};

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
        // plain digits only: no sign, not even on a zero
        {"run " + s + " --steps 1 --seed -0", "--seed must be between 0 and 4294967295"},
        {"run " + s + " --steps +1", "--steps must be between 1 and 2147483647"},
        {"run " + s + " --steps 1 --engine tiled --threads 0x10", "--threads must be between 1 and 1024"},
        {"-V extra", "-V takes no argument (\"extra\" was given with it)"},
        {"--version=3", "--version takes no argument"},
        {"info loop1", "FILE: the symbolic links make a loop: loop1"},
        {"render " + s + " --mode 0 --out a.png",
         "--mode must be one of Species, Events, Energy, MutRate, Pregnt, Age, Boost, Related, Alive, Hormone, "
         "Gender, Biots, Extra"},
        {"render " + s + " --mode Species --extra bogus --out a.png",
         "--extra must be one of BCOM, SSF, E_BCOM, E_Cntxt, E_GTCol, SPVR, H_Speed, Radius, Straight, ESHARE, "
         "EMATE, EBUD"},
        {"render " + s + " --mode Species --colour-mode 99 --out a.png",
         "--colour-mode must be one of Monochrome, Cool, Colour"},
        {"render " + s + " --mode Species --select 1, --out a.png",
         "--select must be COLUMN,ROW, for example 5,6, not \"1,\""},
        {"render " + s + " --mode Species --select 2147483648,1 --out a.png",
         "--select must be COLUMN,ROW, for example 5,6, not \"2147483648,1\""},
        {"render " + s + " --mode Species --select 177,0 --out a.png", "--select 177,0 lies outside the 177 x 113 surface"},
        {"render " + s + " --mode Species --out a.gif", "--out a.gif: the picture must end in .png or .bmp"},
        {"render " + s + " --mode Species --key k.jpg --out a.png", "--key k.jpg: the picture must end in .png or .bmp"},
    };
    fs::create_symlink("loop2", scratch / "loop1");
    fs::create_symlink("loop1", scratch / "loop2");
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
    // A 4 x 4 surface whose tag says version 1 at the length of version 2.
    ASSERT_EQ(RunIn("init --seed 1 --size 4x4 --out tag.qvf", scratch).ExitCode, 0);
    std::vector<uint8_t> tag = test::ReadBytes(scratch / "tag.qvf");
    tag[2] = 'F';
    std::ofstream(scratch / "tag.qvf", std::ios::binary).write(reinterpret_cast<const char*>(tag.data()), std::streamsize(tag.size()));
    // A name that would clear the screen if it reached the terminal as it is.
    const std::string hostile = "bad\x1b[2J.qvf";
    std::ofstream(scratch / hostile) << "QV3H";
    const std::string folder = scratch.Path().string();
    struct Case {
        std::string File;
        std::string Shown;  // the file as the message names it
        std::string Reason;
    };
    const Case cases[] = {
        {folder + "/bad.qvf", folder + "/bad.qvf", "bad signature"},
        {folder + "/cut.qvf", folder + "/cut.qvf", "shorter than its header says (1000 of at least 1024 bytes)"},
        {folder + "/fifo.qvf", folder + "/fifo.qvf", "not a regular file"},
        {"/dev/zero", "/dev/zero", "not a regular file"},
        // 1024 + 168 x 16 bytes; version 1 would be 1024 + 148 x 16
        {folder + "/tag.qvf", folder + "/tag.qvf",
         "damaged signature: the file is 3712 bytes long, as a version 2 file of this size is, where its "
         "signature's version 1 gives 3392"},
        {folder + "/" + hostile, folder + "/bad\\x1b[2J.qvf", "bad signature"},
    };
    for (const Case& c : cases) {
        const test::CliOutcome o = RunIn("info '" + c.File + "'", scratch);
        EXPECT_EQ(o.ExitCode, 1) << c.File;
        EXPECT_EQ(o.Stderr, "quilvane-cli: Invalid QVF File: " + c.Shown + ": " + c.Reason + "\n");
    }
}

TEST(CliInfo, TrailingBytesAreIgnoredWithANoticeAndFileTextIsEscaped) {
    test::ScratchFolder scratch("qv-cli-trailing");
    ASSERT_EQ(RunIn("init --seed 1 --size 4x4 --out s.qvf", scratch).ExitCode, 0);
    std::vector<uint8_t> bytes = test::ReadBytes(scratch / "s.qvf");
    // The notes (the last 512 bytes of the block) and the signature's bytes
    // other than the tag are the file's own text, shown escaped.
    const std::string notes = "\x1b]0;owned\x07";
    std::copy(notes.begin(), notes.end(), bytes.begin() + 28 + 996 - 512);
    bytes[0] = 0x1b;
    bytes.resize(bytes.size() + 1000, 0x1b);
    std::ofstream(scratch / "long.qvf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const test::CliOutcome file = RunIn("info long.qvf", scratch);
    EXPECT_EQ(file.ExitCode, 0) << file.Stderr;
    EXPECT_EQ(file.Stderr, "quilvane-cli: long.qvf: 1000 bytes after the end of the surface ignored\n");
    EXPECT_NE(file.Stdout.find("signature        \\x1bV2H (version 2)\n"), std::string::npos) << file.Stdout;
    EXPECT_NE(file.Stdout.find("\\x1b]0;owned\\x07"), std::string::npos) << file.Stdout;
    EXPECT_EQ(file.Stdout.find('\x1b'), std::string::npos) << "no escape byte reaches the terminal";
    const test::CliOutcome piped = RunIn("info - < long.qvf", scratch);
    EXPECT_EQ(piped.ExitCode, 0) << piped.Stderr;
    EXPECT_EQ(piped.Stderr, "quilvane-cli: -: 1000 bytes after the end of the surface ignored\n");
    const test::CliOutcome run = RunIn("run long.qvf --steps 2 --seed 1 --out o.qvf", scratch);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stderr, "quilvane-cli: long.qvf: 1000 bytes after the end of the surface ignored\n");
}

// Names as long as a file's may be (255 bytes): the temporary file of the
// save gets a shorter name, so none is refused after the work.
TEST(CliRun, ATargetNameOf250CharactersWorks) {
    test::ScratchFolder scratch("qv-cli-long-names");
    const std::string stem(246, 'q');
    ASSERT_EQ(RunIn("init --seed 1 --size 20x20 --out s.qvf", scratch).ExitCode, 0);
    const bool withRender = RunIn("--help", scratch).Stdout.find("render") != std::string::npos;
    struct Case {
        std::string Arguments;
        std::string Made;
    };
    const Case cases[] = {
        {"init --seed 2 --size 20x20 --out " + stem + ".qvf", stem + ".qvf"},
        {"run s.qvf --steps 3 --seed 1 --out " + stem + ".qvf", stem + ".qvf"},
        {"run " + stem + ".qvf --steps 3 --seed 1", stem + ".qvf"},
        {"render s.qvf --mode Species --out " + stem + ".png", stem + ".png"},
    };
    for (const Case& c : cases) {
        if (!withRender && c.Arguments.starts_with("render")) continue;
        ASSERT_EQ(c.Made.size(), 250u);
        const test::CliOutcome o = RunIn(c.Arguments, scratch);
        EXPECT_EQ(o.ExitCode, 0) << c.Arguments << ": " << o.Stderr;
        EXPECT_TRUE(fs::exists(scratch / c.Made)) << c.Arguments;
        for (const auto& entry : fs::directory_iterator(scratch.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".qvtmp-"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(RunIn("info " + stem + ".qvf", scratch).ExitCode, 0);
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
        {"--out " + scratch / "loop1", "--out " + scratch / "loop1" + ": the symbolic links make a loop"},
        {"--stats " + scratch / "loop1", "--stats " + scratch / "loop1" + ": the symbolic links make a loop"},
        {"--out " + scratch / "fifo.qvf", "--out " + scratch / "fifo.qvf" + ": not a regular file"},
        {"--out " + scratch / std::string(252, 'n') + ".qvf",
         "--out " + scratch / std::string(252, 'n') + ".qvf: File name too long"},
    };
    fs::create_symlink("loop2", scratch / "loop1");
    fs::create_symlink("loop1", scratch / "loop2");
    ASSERT_EQ(::mkfifo((scratch / "fifo.qvf").c_str(), 0600), 0);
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
    EXPECT_EQ(o.Stderr, "quilvane-cli: /dev/full: writing the statistics failed: No space left on device "
                        "(the surface was saved to o.qvf)\n");
    const test::CliOutcome info = RunIn("info o.qvf", scratch);
    EXPECT_EQ(info.ExitCode, 0) << info.Stderr;
    EXPECT_NE(info.Stdout.find("clock            20\n"), std::string::npos) << info.Stdout;
}

// A disk that fills up under the statistics while the surface, going to
// standard output (a pipe, which no file size limit binds), is saved: an
// empty statistics file is removed, one with rows keeps them, and the
// message says which.
TEST(CliRun, StatisticsCutShortByAFullDiskSayWhatIsLeft) {
    if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash for ulimit -f";
    struct Case {
        int LimitKiB;  // ulimit -f in bash counts 1024 bytes
        bool Left;
        std::string Ending;
    };
    const Case cases[] = {
        {0, false, "; the empty file was removed"},
        {8, true, "; the rows written before are kept"},
    };
    for (const Case& c : cases) {
        test::ScratchFolder scratch("qv-cli-stats-limit");
        ASSERT_EQ(RunIn("init --seed 1 --size 20x20 --out s.qvf", scratch).ExitCode, 0);
        // Only the program is limited; its stderr and stdout go through pipes.
        const std::string command =
            "cd '" + scratch.Path().string() + "' && bash -c 'set -o pipefail; { (trap \"\" XFSZ; ulimit -f " +
            std::to_string(c.LimitKiB) + "; exec " + QV_CLI_PATH +
            " run s.qvf --steps 100 --seed 1 --stats st.csv --every 1 --out -) 2>&1 >&3 | cat >err.txt; } 3>&1 | "
            "cat >o.qvf'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.LimitKiB;
        const std::string err = test::ReadText(scratch / "err.txt");
        EXPECT_TRUE(err.ends_with("\nquilvane-cli: st.csv: writing the statistics failed: File too large" + c.Ending +
                                  " (the surface was saved to -)\n"))
            << err;
        EXPECT_EQ(fs::exists(scratch / "st.csv"), c.Left);
        if (c.Left) {
            EXPECT_EQ(fs::file_size(scratch / "st.csv"), uintmax_t(c.LimitKiB) * 1024);
        }
        const test::CliOutcome info = RunIn("info o.qvf", scratch);
        EXPECT_EQ(info.ExitCode, 0) << info.Stderr;
        EXPECT_NE(info.Stdout.find("clock            100\n"), std::string::npos) << info.Stdout;
    }
}

// Starts a program in folder, in a process group of its own (as a shell
// starts a job), with its stdout and stderr going to files there.
pid_t Start(const std::vector<std::string>& command, const test::ScratchFolder& folder) {
    std::vector<std::string> all = command;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const std::string cwd = fs::current_path();
    fs::current_path(folder.Path());
    posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    fs::current_path(cwd);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

pid_t StartCli(const std::vector<std::string>& arguments, const test::ScratchFolder& folder) {
    std::vector<std::string> command = {QV_CLI_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Start(command, folder);
}

// Waits, for as long as a loaded machine may need, until ready says yes.
bool WaitFor(const std::function<bool()>& ready) {
    for (int i = 0; i < 12000; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Waits until the statistics file holds a row: the signal handlers are in
// place by then and the run under way.
bool WaitForRows(const std::string& stats) {
    return WaitFor([&] { return std::count(std::istreambuf_iterator<char>(std::ifstream(stats).rdbuf()), {}, '\n') >= 2; });
}

// Waits until the program's stderr says text.
bool WaitForSaying(const test::ScratchFolder& folder, const std::string& text) {
    return WaitFor([&] { return test::ReadText(folder / "err.txt").find(text) != std::string::npos; });
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr char EndingLine[] =
    "quilvane-cli: ending the run at the next time step and saving it (a signal a second or more from now "
    "abandons it)\n";

TEST(CliRun, AFirstSignalSavesAtATimeStepBoundary) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        test::ScratchFolder scratch("qv-cli-interrupt");
        ASSERT_EQ(RunIn("init --seed 1 --size 40x30 --out s.qvf", scratch).ExitCode, 0);
        const pid_t run = StartCli({"run", "s.qvf", "--steps", "2000000000", "--seed", "5", "--out", "o.qvf",
                                    "--stats", "st.csv", "--every", "1"},
                                   scratch);
        ASSERT_TRUE(WaitForRows(scratch / "st.csv"));
        ::kill(run, signal);
        EXPECT_EQ(ExitCodeOf(run), 128 + signal) << strsignal(signal);
        const std::string err = test::ReadText(scratch / "err.txt");
        EXPECT_TRUE(err.starts_with(EndingLine)) << err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(err, m, std::regex("after ([0-9]+) time steps: saved at clock ([0-9]+) to o.qvf")))
            << err;
        EXPECT_NE(err.find(std::string("run interrupted by SIG") + sigabbrev_np(signal) + " after"), std::string::npos)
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

// timeout(1) signals the program and then its own process group, which
// holds the program: two signals within microseconds are one request.
TEST(CliRun, TimeoutsTwoSignalsSaveTheRun) {
    if (std::system("command -v timeout >/dev/null 2>&1") != 0) GTEST_SKIP() << "no timeout(1) here";
    for (const bool byTimeout : {true, false}) {
        test::ScratchFolder scratch("qv-cli-timeout");
        ASSERT_EQ(RunIn("init --seed 1 --size 40x30 --out s.qvf", scratch).ExitCode, 0);
        const std::vector<std::string> run = {"run", "s.qvf", "--steps", "2000000000", "--seed", "5", "--out",
                                              "o.qvf", "--stats", "st.csv", "--every", "1"};
        std::vector<std::string> command = {"timeout", "100000", QV_CLI_PATH};
        command.insert(command.end(), run.begin(), run.end());
        const pid_t pid = byTimeout ? Start(command, scratch) : StartCli(run, scratch);
        ASSERT_TRUE(WaitForRows(scratch / "st.csv"));
        // A TERM to timeout itself is passed on as its expiry would be: to
        // the program, then to the group.
        ::kill(pid, SIGTERM);
        if (!byTimeout) ::kill(-pid, SIGTERM);
        EXPECT_EQ(ExitCodeOf(pid), 128 + SIGTERM) << (byTimeout ? "timeout" : "two kills");
        const std::string err = test::ReadText(scratch / "err.txt");
        EXPECT_TRUE(err.starts_with(EndingLine)) << err;
        EXPECT_NE(err.find("run interrupted by SIGTERM after"), std::string::npos) << err;
        EXPECT_EQ(RunIn("info o.qvf", scratch).ExitCode, 0);
    }
}

// --stats into a FIFO that nobody reads: the open waits without blocking,
// and the first signal ends the wait; the run saves as it would.
TEST(CliRun, ASignalEndsTheWaitForAStatisticsReader) {
    test::ScratchFolder scratch("qv-cli-fifo-wait");
    ASSERT_EQ(RunIn("init --seed 1 --size 20x20 --out s.qvf", scratch).ExitCode, 0);
    ASSERT_EQ(::mkfifo((scratch / "st.fifo").c_str(), 0600), 0);
    const pid_t run = StartCli({"run", "s.qvf", "--steps", "5", "--seed", "5", "--out", "o.qvf", "--stats", "st.fifo"},
                               scratch);
    ASSERT_TRUE(WaitForSaying(scratch, "quilvane-cli: --stats st.fifo: waiting for a reader\n"));
    ::kill(run, SIGTERM);
    EXPECT_EQ(ExitCodeOf(run), 128 + SIGTERM);
    EXPECT_EQ(test::ReadText(scratch / "err.txt"),
              "quilvane-cli: --stats st.fifo: waiting for a reader\n" + std::string(EndingLine) +
                  "quilvane-cli: --stats st.fifo: no reader came before the signal; no statistics written (the "
                  "surface was saved to o.qvf)\n"
                  "quilvane-cli: run interrupted by SIGTERM after 0 time steps: saved at clock 0 to o.qvf\n");
    EXPECT_EQ(RunIn("info o.qvf", scratch).ExitCode, 0);
}

// Bytes waiting in a pipe whose read end is fd.
int Waiting(int fd) {
    int bytes = 0;
    ::ioctl(fd, FIONREAD, &bytes);
    return bytes;
}

TEST(CliRun, ASecondSignalAfterAPauseAbandonsTheRunWithoutTouchingTheTarget) {
    test::ScratchFolder scratch("qv-cli-abandon");
    ASSERT_EQ(RunIn("init --seed 1 --size 20x20 --out s.qvf", scratch).ExitCode, 0);
    const std::vector<uint8_t> before = test::ReadBytes(scratch / "s.qvf");
    // A reader that never reads: once the pipe is full, the run waits in a
    // write for as long as the test likes, short of its save.
    const std::string fifo = scratch / "st.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    std::vector<std::string> arguments = {"run", "s.qvf", "--steps", "2000000000", "--seed", "5", "--stats",
                                          "st.fifo", "--every", "1"};
    // A video in writing as well, where the build has them: abandoned, its
    // temporary file goes too.
    const bool withVideo = RunIn("--help", scratch).Stdout.find("render") != std::string::npos;
    if (withVideo) arguments.insert(arguments.end(), {"--video", "v.mkv"});
    const pid_t run = StartCli(arguments, scratch);
    // The program writes its rows in whole 4096-byte buffers: once they fill
    // the pipe to the brim, any write it makes waits, the last one included.
    ASSERT_TRUE(WaitFor([&] { return Waiting(reader) == capacity; }));
    ::kill(run, SIGINT);
    ASSERT_TRUE(WaitForSaying(scratch, EndingLine));
    std::this_thread::sleep_for(SecondSignalGapInTests);
    ::kill(run, SIGINT);
    EXPECT_EQ(ExitCodeOf(run), 128 + SIGINT);
    ::close(reader);
    EXPECT_EQ(test::ReadText(scratch / "err.txt"), std::string(EndingLine) + "quilvane-cli: run abandoned, nothing saved\n");
    EXPECT_EQ(test::ReadBytes(scratch / "s.qvf"), before);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch.Path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    // the program's own outputs, and those of the runs the test made
    EXPECT_EQ(left, (std::vector<std::string>{"err.txt", "out.txt", "s.qvf", "st.fifo", "stderr.txt", "stdout.txt"}));
}

// The temporary file of a save under way in folder, or an empty string.
std::string TemporaryFileIn(const test::ScratchFolder& folder) {
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (entry.path().filename().string().find(".qvtmp-") != std::string::npos) return entry.path().string();
    return {};
}

TEST(CliRun, SignalsDuringTheSaveLetItFinish) {
    for (const int signal : {SIGINT, SIGHUP}) {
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
        ::kill(run, signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(run, SIGTERM);
        EXPECT_EQ(ExitCodeOf(run), 128 + signal);
        const std::string err = test::ReadText(scratch / "err.txt");
        EXPECT_NE(err.find("saved at clock 1 to o.qvf"), std::string::npos) << err;
        EXPECT_EQ(TemporaryFileIn(scratch), "") << strsignal(signal);
        const test::CliOutcome info = RunIn("info o.qvf", scratch);
        EXPECT_EQ(info.ExitCode, 0) << info.Stderr;
    }
}

// The other commands end on a signal as they always did, but the save or
// picture they were writing leaves no temporary file behind.
TEST(CliInit, ASignalDuringTheSaveLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        test::ScratchFolder scratch("qv-cli-init-signal");
        // 44 MB: the save lasts long enough to be signalled in the middle.
        const pid_t init = StartCli({"init", "--seed", "1", "--size", "2048x256", "--out", "s.qvf"}, scratch);
        ASSERT_TRUE(WaitFor([&] { return !TemporaryFileIn(scratch).empty(); }));
        ::kill(init, signal);
        int status = 0;
        ::waitpid(init, &status, 0);
        if (WIFEXITED(status)) continue;  // the save was done first: nothing to clean up
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(TemporaryFileIn(scratch), "") << strsignal(signal);
        EXPECT_FALSE(fs::exists(scratch / "s.qvf"));
    }
}

}  // namespace
}  // namespace qv
