// The CSV of run --stats read back: every row comes back to the same text,
// and the class columns are the class counts of the surface the run saved.
#include <gtest/gtest.h>

#include <numeric>

#include "cli_runner.h"
#include "sim/parameters.h"
#include "store/allocation.h"
#include "store/statistics_csv.h"
#include "store/surface_file.h"

namespace qv {

namespace {

// The saved surface's class counts, as the statistics take them.
StepStatistics StatisticsOfSurface(const std::string& path) {
    std::unique_ptr<World> w = MakeWorld(177, 113, 4).World;
    EXPECT_TRUE(w);
    if (!w) return {};
    SurfaceView view;
    ApplyDefaultView(view, w->P);
    EXPECT_FALSE(LoadSurfaceFile(*w, view, path, 0).Failed);
    return TakeStatistics(*w);
}

}  // namespace

TEST(StatsCsv, RunStatsRowsReadBackToTheSameText) {
    test::ScratchFolder scratch("qv-cli-stats-csv");
    const std::string seed = scratch / "seed.qvf", out = scratch / "out.qvf", stats = scratch / "stats.csv";
    ASSERT_EQ(test::RunCli("init --seed 21 --size 60x40 -o '" + seed + "'", scratch).ExitCode, 0);
    const test::CliOutcome run = test::RunCli(
        "run '" + seed + "' --seed 22 --steps 300 --every 3 --stats '" + stats + "' -o '" + out + "'", scratch);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;

    StatisticsCsv csv;
    const StoreResult read = ReadStatisticsCsv(stats, csv);
    ASSERT_FALSE(read.Failed) << read.MessageWithDetail();
    EXPECT_TRUE(csv.HasClassCounts);
    ASSERT_EQ(csv.Rows, 100u);
    std::string rows = StatisticsCsvHeader();
    for (const StepStatistics& s : csv.History.Points()) {
        rows += StatisticsCsvRow(s);
        EXPECT_EQ(std::accumulate(s.ClassCells.begin(), s.ClassCells.end(), 0u), s.Living) << "clock " << s.Clock;
    }
    EXPECT_EQ(rows, test::ReadText(stats));

    // the last row is of the surface that was saved, class by class
    const StepStatistics saved = StatisticsOfSurface(out);
    const StepStatistics& last = csv.History.Points().back();
    EXPECT_EQ(last.Clock, 300);
    EXPECT_EQ(last.Living, saved.Living);
    for (int c = 0; c < ClassCount; ++c) EXPECT_EQ(last.ClassCells[size_t(c)], saved.ClassCells[size_t(c)]) << "class " << c;
}

}  // namespace qv
