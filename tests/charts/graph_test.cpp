// quilvane-cli graph as a user drives it, with no display: the picture of
// a real run's statistics, the same picture the statistics window exports,
// "-" for standard input and output, and refusals that leave no file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "charts/chart_sheet.h"
#include "charts/statistics_charts.h"
#include "charts/widget_application.h"
#include "cli_runner.h"
#include "picture/colour_tables.h"
#include "render/qt_colour.h"
#include "store/statistics_csv.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// No display and no platform named: graph must pick the offscreen one.
const std::string Headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM CI=true";

// Single quotes keep spaces and most special characters in a path from being read by the shell; a
// path must not itself hold a single quote, which would end the quoting early.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The statistics of a short run of a small surface, a row every 2 steps.
std::string WriteRunStatistics(const test::ScratchFolder& scratch) {
    const std::string seed = scratch / "seed.qvf", stats = scratch / "stats.csv";
    // The checks here are EXPECT because gtest's ASSERT macros return without a value and so don't
    // compile in a function that returns a string. A failed command is therefore recorded, but the
    // caller still gets the path.
    EXPECT_EQ(test::RunCli("init --seed 31 --size 60x40 -o " + Quoted(seed), scratch).ExitCode, 0);
    const test::CliOutcome run = test::RunCli(
        "run " + Quoted(seed) + " --seed 32 --steps 200 --every 2 --stats " + Quoted(stats) + " -o " +
            Quoted(scratch / "out.qvf"), scratch);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    return stats;
}

// A file that can't be read marks the test as failed but still returns whatever was collected, so
// the caller checks the number of records before relying on them.
std::vector<StepStatistics> RecordsOf(const std::string& path) {
    StatisticsCsv csv;
    EXPECT_FALSE(ReadStatisticsCsv(path, csv).Failed);
    return csv.History.Points();
}

// Looks for one exact match, alpha included: a pixel blended at an antialiased edge does not
// count. QRect's bottom() and right() are the last row and column inside it, hence <=; a top of
// 300 and a height of 300 scan rows 300 to 599. The area must lie within the image.
bool HasColourWithin(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour) return true;
    return false;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted to compare with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Wide pictures put three charts across, tall ones two: the species chart
// is last, at the bottom right.
TEST(Graph, DrawsTheWindowsChartsOfARealRunAtTheSizeAsked) {
    test::ScratchFolder scratch("qv-graph-run");
    const std::string stats = WriteRunStatistics(scratch);
    const std::vector<StepStatistics> records = RecordsOf(stats);
    // 200 steps with a row every 2 make 100 records.
    ASSERT_EQ(records.size(), 100u);
    ColourTables colours;
    InitColourTables(colours);
    // The comparison sheet below is drawn in this process, not by the command, so Qt's application
    // object has to exist here first.
    charts::EnsureWidgetApplication();
    struct Case {
        int Width, Height;
        QRect Species;
    };
    // At 900x600, three columns and two rows give cells of 300x300, and the last starts at 2 * 300
    // = 600 across and 300 down. At 600x900, two columns and three rows put it at 300 across and
    // 600 down.
    const Case cases[] = {{900, 600, QRect(600, 300, 300, 300)}, {600, 900, QRect(300, 600, 300, 300)}};
    for (const Case& c : cases) {
        const std::string picture = scratch / ("graph" + std::to_string(c.Width) + ".png");
        const test::CliOutcome o = test::RunCli("graph " + Quoted(stats) + " --width " + std::to_string(c.Width) +
                                                    " --height " + std::to_string(c.Height) + " --out " + Quoted(picture),
                                                scratch, Headless);
        ASSERT_EQ(o.ExitCode, 0) << o.Stderr;
        EXPECT_EQ(o.Stderr, "");
        const QImage image = QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB32);
        // Stops here on a wrong size, since the pixel search below would otherwise read outside
        // the image.
        ASSERT_EQ(image.size(), QSize(c.Width, c.Height));
        // the species areas are filled in the colours of the classes with the most cells
        for (int cls : charts::MostNumerousClasses(records, 3))
            EXPECT_TRUE(HasColourWithin(image, c.Species, ToQRgb(colours.ClassColours[size_t(cls)])))
                << c.Width << "x" << c.Height << ": no colour of class " << cls;
        // and the picture is the one the statistics window exports for these records
        const QImage sheet = charts::ChartSheet(records, QSize(c.Width, c.Height));
        // QImage's == is false for images of different formats, whatever their pixels, so both
        // sides are brought to RGB32 first.
        EXPECT_TRUE(image == sheet.convertToFormat(QImage::Format_RGB32)) << c.Width << "x" << c.Height;
    }
}

TEST(Graph, ReadsStandardInputAndWritesStandardOutput) {
    test::ScratchFolder scratch("qv-graph-dash");
    const std::string stats = WriteRunStatistics(scratch);
    const std::string file = scratch / "file.png";
    ASSERT_EQ(test::RunCli("graph " + Quoted(stats) + " --out " + Quoted(file), scratch, Headless).ExitCode, 0);
    const test::CliOutcome piped = test::RunCli("graph - --out - < " + Quoted(stats), scratch, Headless);
    ASSERT_EQ(piped.ExitCode, 0) << piped.Stderr;
    // Compares the encoded bytes and not just the pixels, so a stray message printed to standard
    // output would fail here too.
    EXPECT_TRUE(std::vector<uint8_t>(piped.Stdout.begin(), piped.Stdout.end()) == test::ReadBytes(file));
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(),
              QSize(charts::DefaultSheetWidth, charts::DefaultSheetHeight));
}

TEST(Graph, AFileWithoutClassCountsIsDrawnWithTheSpeciesChartEmpty) {
    test::ScratchFolder scratch("qv-graph-older");
    const std::string header = StatisticsCsvHeader();
    StepStatistics s;
    s.Living = 500;
    std::string row = StatisticsCsvRow(s);
    // Each pass cuts the row from its last comma on, which drops one class count; the first pass
    // takes the line end with it, so the file written below adds it again.
    for (int c = 0; c < ClassCount; ++c) row.erase(row.rfind(','));
    const std::string older = scratch / "older.csv", picture = scratch / "older.png";
    // The header is cut just before its first class column, leaving the same columns as the
    // shortened row.
    std::ofstream(older) << header.substr(0, header.find(",class_0")) << '\n' << row << '\n';
    const test::CliOutcome o = test::RunCli("graph " + Quoted(older) + " --out " + Quoted(picture), scratch, Headless);
    ASSERT_EQ(o.ExitCode, 0) << o.Stderr;
    // The absent counts are reported on standard error while the command still succeeds and draws.
    EXPECT_NE(o.Stderr.find("has no colour class counts"), std::string::npos) << o.Stderr;
    EXPECT_TRUE(fs::exists(picture));
}

// Each refusal exits non-zero with one line naming what is wrong, and
// leaves nothing in the folder: no picture, no temporary file.
TEST(Graph, RefusalsSayWhyAndLeaveNoFile) {
    test::ScratchFolder scratch("qv-graph-refusals");
    const std::string stats = WriteRunStatistics(scratch);
    // The pictures get a folder apart from the input files, so that its listing shows only what
    // graph left behind.
    const fs::path folder = scratch.Path() / "out";
    fs::create_directories(folder);
    const std::string picture = (folder / "g.png").string();
    const std::string bad = scratch / "bad.csv", bare = scratch / "bare.csv", fifo = scratch / "fifo.csv";
    const std::string header = StatisticsCsvHeader();
    std::ofstream(bad) << header << "1,2,x\n";
    const std::string backwards = scratch / "backwards.csv";
    {
        StepStatistics later, earlier;
        later.Clock = 20;
        earlier.Clock = 10;
        std::ofstream(backwards) << header << StatisticsCsvRow(later) << StatisticsCsvRow(earlier);
    }
    const std::string hostile = scratch / "hostile.csv";  // would clear the terminal as it stands
    // The row holds real escape bytes, while the message expected below spells each one out as the
    // four characters \x1b.
    std::ofstream(hostile) << header << "1,2,\x1b[2J\x1b[31m\n";
    std::ofstream(bare) << header;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: reading it would wait for ever
    const std::string readOnly = (folder / "kept.png").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file becomes read-only.
    std::ofstream(readOnly) << "kept";
    fs::permissions(readOnly, fs::perms::owner_read);
    const std::string missing = scratch / "missing";
    struct Case {
        std::string Arguments;
        int ExitCode;
        std::string Message;
    };
    // The exit code is 2 for a missing input file, a wrong picture ending or a size out of range,
    // and 1 for the other refusals. The sizes 299 and 4097 lie just one outside the limits.
    const Case cases[] = {
        {"graph " + Quoted(scratch / "none.csv") + " --out " + Quoted(picture), 2,
         "file: File does not exist: " + scratch / "none.csv"},
        {"graph " + Quoted(bad) + " --out " + Quoted(picture), 1,
         "Invalid Statistics File: " + bad + ": line 2: column 3 (pregnant): \"x\" is not a number"},
        {"graph " + Quoted(hostile) + " --out " + Quoted(picture), 1,
         "Invalid Statistics File: " + hostile + ": line 2: column 3 (pregnant): \"\\x1b[2J\\x1b[31m\" is not a number"},
        {"graph " + Quoted(backwards) + " --out " + Quoted(picture), 1,
         "Invalid Statistics File: " + backwards + ": line 3: column 1 (clock): 10 comes after 20: the clock goes backwards"},
        {"graph " + Quoted(bare) + " --out " + Quoted(picture), 1, bare + ": the file has the header but no rows to draw"},
        {"graph " + Quoted(fifo) + " --out " + Quoted(picture), 1, fifo + ": not a regular file"},
        {"graph " + Quoted(stats) + " --out " + Quoted(missing + "/g.png"), 1,
         "--out " + missing + "/g.png: the folder " + missing + " does not exist"},
        {"graph " + Quoted(stats) + " --out " + Quoted(readOnly), 1, "--out " + readOnly + ": the file is read-only"},
        {"graph " + Quoted(stats) + " --out " + Quoted((folder / "g.jpg").string()), 2,
         (folder / "g.jpg").string() + ": the picture must end in .png"},
        {"graph " + Quoted(stats) + " --width 299 --out " + Quoted(picture), 2, "--width must be between 300 and 4096"},
        {"graph " + Quoted(stats) + " --height 4097 --out " + Quoted(picture), 2,
         "--height must be between 300 and 4096"},
    };
    for (const Case& c : cases) {
        const test::CliOutcome o = test::RunCli(c.Arguments, scratch, Headless);
        EXPECT_EQ(o.ExitCode, c.ExitCode) << c.Arguments << ": " << o.Stderr;
        // The whole of standard error is compared, so a second line or a Qt warning would fail as
        // well.
        EXPECT_EQ(o.Stderr, "quilvane-cli: " + c.Message + "\n") << c.Arguments;
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"kept.png"}) << c.Arguments;
    }
    // The listing shows only that kept.png is still there; its text shows that it was not
    // overwritten.
    EXPECT_EQ(test::ReadText(readOnly), "kept");
}

}  // namespace qv
