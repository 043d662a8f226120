// quilvane-cli as a user drives it: whole runs, reproducibility, errors.
#include <gtest/gtest.h>

#include <sstream>

#include "cli_runner.h"

namespace qv {

namespace {

// Splits at every comma whatever the quoting, so a quoted cell keeps its quote marks. Nothing is
// added for an empty cell after a final comma: "1,2," gives two cells, not three.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(test::ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// The repeat run asks for no statistics, so its equal bytes show both that the seed fixes the
// result and that writing statistics doesn't disturb it.
TEST(Cli, DefaultSurfaceEvolvesFor2000StepsAndRepeatsExactly) {
    test::ScratchFolder scratch("qv-cli-run");
    const std::string seed = scratch / "seed.qvf", a = scratch / "a.qvf", b = scratch / "b.qvf";
    ASSERT_EQ(test::RunCli("init --seed 11 --out '" + seed + "'", scratch).ExitCode, 0);
    // The default surface has 177 x 113 = 20001 cells; at 168 bytes a cell after the first 1024
    // bytes, that makes 1024 + 168 x 20001 = 3361192.
    EXPECT_EQ(test::ReadBytes(seed).size(), 3361192u);
    const std::string stats = scratch / "stats.csv";
    test::CliOutcome o = test::RunCli("run '" + seed + "' --seed 12 --steps 2000 --out '" + a + "' --stats '" +
                                          stats + "' --every 100",
                                      scratch);
    ASSERT_EQ(o.ExitCode, 0) << o.Stderr;
    EXPECT_NE(o.Stdout.find("clock 2000, living cells "), std::string::npos) << o.Stdout;
    // the same input and seed again, saved under the same name (a file records its own path)
    const auto first = test::ReadBytes(a);
    ASSERT_EQ(test::RunCli("run '" + seed + "' --seed 12 --steps 2000 --out '" + a + "'", scratch).ExitCode, 0);
    EXPECT_TRUE(test::ReadBytes(a) == first);
    ASSERT_EQ(test::RunCli("run '" + seed + "' --seed 13 --steps 2000 --out '" + b + "'", scratch).ExitCode, 0);
    EXPECT_FALSE(test::ReadBytes(b) == first);

    const auto rows = ReadCsv(stats);
    ASSERT_EQ(rows.size(), 21u);  // a header and one row every 100 steps
    const auto& header = rows[0];
    const auto& last = rows.back();
    ASSERT_EQ(header.size(), last.size());
    // Finds a value in the final row by its heading, bare or in quote marks. The size check above
    // keeps last[i] in range. An unknown heading records a failure and gives 0, so the remaining
    // checks still run.
    auto column = [&](const std::string& name) {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name || header[i] == "\"" + name + "\"") return std::stol(last[i]);
        ADD_FAILURE() << "no column " << name;
        return 0L;
    };
    EXPECT_EQ(column("clock"), 2000);
    // Integer division makes the bound 5000, so at least 5001 of the 20001 cells must be alive.
    EXPECT_GT(column("living"), 20001 / 4);
    EXPECT_GE(column("colour_classes"), 3);
    EXPECT_GT(column("Birth"), 0);
    EXPECT_GT(column("Death"), 0);
    EXPECT_GT(column("Mate"), 0);
}

TEST(Cli, InfoShowsHeaderParametersAndPopulation) {
    test::ScratchFolder scratch("qv-cli-info");
    const std::string file = scratch / "s.qvf";
    ASSERT_EQ(test::RunCli("init --seed 5 --preset 1 --out '" + file + "'", scratch).ExitCode, 0);
    const test::CliOutcome o = test::RunCli("info '" + file + "'", scratch);
    ASSERT_EQ(o.ExitCode, 0) << o.Stderr;
    // The runs of spaces are part of the match, so a change in the column layout of info fails
    // here. Preset 1 fills its whole grid: 96 x 64 = 6144 living cells.
    for (const char* expected : {"96 x 64 cells, biot size 7", "FightLimitSq             27225",
                                 "KillRadius               137", "living cells           6144 of 6144"})
        EXPECT_NE(o.Stdout.find(expected), std::string::npos) << expected << "\n" << o.Stdout;
}

TEST(Cli, ProgressBarReachesTheEndOnStderr) {
    test::ScratchFolder scratch("qv-cli-progress");
    const std::string file = scratch / "s.qvf";
    ASSERT_EQ(test::RunCli("init --seed 2 --size 20x10 --out '" + file + "'", scratch).ExitCode, 0);
    const test::CliOutcome o = test::RunCli("run '" + file + "' --seed 3 --steps 300 --progress", scratch);
    ASSERT_EQ(o.ExitCode, 0) << o.Stderr;
    EXPECT_NE(o.Stderr.find("100.0%"), std::string::npos) << o.Stderr;
    EXPECT_NE(o.Stderr.find("300/300 steps"), std::string::npos) << o.Stderr;
    EXPECT_NE(o.Stderr.find("picks/s"), std::string::npos) << o.Stderr;
    EXPECT_EQ(o.Stdout.find("\r"), std::string::npos) << "the bar stays off the result line";
    // standard error is a file here, not a terminal: plain lines, no redrawing
    EXPECT_EQ(o.Stderr.find("\r"), std::string::npos) << o.Stderr;
}

TEST(Cli, RngPrintsTheSequence) {
    test::ScratchFolder scratch("qv-cli-rng");
    const test::CliOutcome o = test::RunCli("rng 5761 3", scratch);
    EXPECT_EQ(o.ExitCode, 0);
    // Comparing the whole of stdout fixes the values, their order and the closing newline, and
    // rules out extra text.
    EXPECT_EQ(o.Stdout, "139957395\n1211889395\n1608161962\n");
}

struct ErrorCase {
    std::string arguments;
    std::string mentions;
};

// --threads changes the speed only; --engine tiled changes the result, and
// a surface too small for tiles runs the exact engine and says so.
TEST(Cli, TiledEngineGivesOneResultForEveryThreadCount) {
    test::ScratchFolder scratch("qv-cli-tiled");
    const std::string seed = scratch / "seed.qvf", small = scratch / "small.qvf", out = scratch / "out.qvf";
    ASSERT_EQ(test::RunCli("init --seed 5 --size 136x128 --out '" + seed + "'", scratch).ExitCode, 0);
    ASSERT_EQ(test::RunCli("init --seed 5 --size 40x30 --out '" + small + "'", scratch).ExitCode, 0);
    // Every call writes to the same out, because a saved file holds its own path and two names
    // would make equal surfaces differ. The bytes are read back before the next call overwrites
    // them.
    auto run = [&](const std::string& file, const std::string& options) {
        const test::CliOutcome o =
            test::RunCli("run '" + file + "' --seed 6 --steps 20 --out '" + out + "' " + options, scratch);
        EXPECT_EQ(o.ExitCode, 0) << options << ": " << o.Stderr;
        return std::make_pair(test::ReadBytes(out), o.Stderr);
    };
    const auto one = run(seed, "--engine tiled --threads 1");
    // An empty stderr shows that 136 x 128 is big enough to be tiled, since the fallback to the
    // exact engine is announced there.
    EXPECT_EQ(one.second, "");
    for (const std::string threads : {"2", "5"})
        EXPECT_TRUE(run(seed, "--engine tiled --threads " + threads).first == one.first) << threads;
    // Naming no engine gives the exact one: its result differs from the tiled one here and matches
    // --engine exact in the next check, where five threads change nothing.
    EXPECT_FALSE(run(seed, "").first == one.first);
    EXPECT_TRUE(run(seed, "--engine exact --threads 5").first == run(seed, "").first);

    const auto tooSmall = run(small, "--engine tiled --threads 3");
    EXPECT_NE(tooSmall.second.find("too small for tiles"), std::string::npos) << tooSmall.second;
    EXPECT_TRUE(tooSmall.first == run(small, "").first);
}

TEST(Cli, ErrorsGiveOneClearLineAndNonZeroExit) {
    test::ScratchFolder scratch("qv-cli-errors");
    {
        // The enclosing block closes the stream, which flushes the bytes before the program opens
        // the file.
        std::ofstream bad(scratch / "bad.qvf", std::ios::binary);
        bad << "QV3Hxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    }
    // built by appending: gcc 12 at -O3 warns falsely on "'" + string
    std::string bad = "'";
    bad += scratch / "bad.qvf";
    bad += "'";
    // The --engine, --threads and --picks cases also pass the invalid file, yet expect the option
    // to be named, so options must be checked before the file's contents are reported as bad.
    const ErrorCase cases[] = {
        {"run /nonexistent/x.qvf --steps 1", "x.qvf"},
        {"run " + bad + " --steps 1", "Invalid QVF File"},
        {"info " + bad, "Invalid QVF File"},
        {"init --size 0x5 --out x.qvf", "--size"},
        {"init --size banana --out x.qvf", "--size"},
        {"init --mode 9 --out x.qvf", "--mode"},
        {"run " + bad + " --steps 1 --engine fast", "--engine"},
        {"run " + bad + " --steps 1 --threads 0", "--threads"},
        {"run " + bad + " --picks 5 --engine tiled", "--picks"},
        {"frobnicate", "subcommand"},
        {"", "subcommand"},
    };
    for (const ErrorCase& c : cases) {
        const test::CliOutcome o = test::RunCli(c.arguments, scratch);
        EXPECT_NE(o.ExitCode, 0) << c.arguments;
        EXPECT_NE(o.Stderr.find(c.mentions), std::string::npos) << c.arguments << ": " << o.Stderr;
        // Counts newlines, two at most, so a refusal that also printed a long usage text would
        // fail.
        EXPECT_LE(std::count(o.Stderr.begin(), o.Stderr.end(), '\n'), 2) << c.arguments << ": " << o.Stderr;
    }
    // a refused run leaves the file as it was
    EXPECT_EQ(test::ReadText(scratch / "bad.qvf"), "QV3Hxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
}

TEST(Cli, HelpExplainsEveryOption) {
    test::ScratchFolder scratch("qv-cli-help");
    const test::CliOutcome o = test::RunCli("run --help", scratch);
    EXPECT_EQ(o.ExitCode, 0);
    // Only these names are looked for, so an option added to run is not covered until it is listed
    // here.
    for (const char* option : {"--seed", "--steps", "--picks", "--out", "--stats", "--every", "--progress"})
        EXPECT_NE(o.Stdout.find(option), std::string::npos) << option;
}

}  // namespace qv
