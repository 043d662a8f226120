// Reading the statistics CSV back: the rows come back as they were
// written, in whatever pieces the bytes arrive; a long file is thinned as
// it is read; what is not such a file is refused with the file and the
// line named and its text escaped, and places that are not files are
// refused without waiting.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/statistics_csv.h"
#include "store_fixture.h"

namespace qv {
namespace {

using namespace qv::testing;

// A record whose every field differs from its neighbours', with the signed
// fields negative, so a column read into the wrong field shows.
StepStatistics Sample(int32_t clock) {
    StepStatistics s;
    s.Clock = clock;
    s.Living = 4000000u + uint32_t(clock);
    s.Pregnant = 17;
    // Clock 3 gives 62.8, which a double cannot hold exactly. The tests therefore compare the
    // written text of the rows and not the numbers.
    s.MeanEnergyPercent = 62.5 + 0.1 * (clock % 7);
    s.ColourClassesOf10 = 33;
    s.FightLimit = 181;
    s.EnergyTax = -12;
    s.MoveCost = -3;
    // Close to the lower end of a signed 32-bit number, while the last class count below is the
    // largest unsigned one. A parser that used one signed type for both would lose one of them.
    s.HormoneGap = -2147483647;
    for (size_t e = 0; e < s.Events.size(); ++e) s.Events[e] = uint32_t(100 + e);
    for (size_t c = 0; c < s.ClassCells.size(); ++c) s.ClassCells[c] = uint32_t(c * 1000 + size_t(clock));
    s.ClassCells[63] = 4294967295u;
    return s;
}

// Header and rows bring their own newline, so the pieces are joined without a separator.
std::string CsvOf(const std::vector<StepStatistics>& records) {
    std::string text = StatisticsCsvHeader();
    for (const StepStatistics& s : records) text += StatisticsCsvRow(s);
    return text;
}

// Writes the kept points out again, so one string comparison covers all columns. It matches the
// input just as long as the history has not been thinned, which holds for the few rows used with
// it.
std::string RowsOf(const StatisticsCsv& csv) {
    std::string text;
    for (const StepStatistics& s : csv.History.Points()) text += StatisticsCsvRow(s);
    return text;
}

// The header as it was before the class counts were added.
std::string OlderHeader() {
    // The cut falls before the comma of the first class column, which leaves 23 of the 87 column
    // names; the newline lost with the rest is put back.
    const std::string header = StatisticsCsvHeader();
    return header.substr(0, header.find(",class_0")) + '\n';
}

// Writes to the same name each time and replaces what was there, so one folder serves many cases.
// The folder must outlive the call.
StoreResult ReadText(const TempFolder& folder, const std::string& text, StatisticsCsv& csv) {
    const std::string path = folder.File("stats.csv");
    PutFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    return ReadStatisticsCsv(path, csv);
}

TEST(StatisticsCsv, RowsComeBackAsTheyWereWrittenInAnyPieces) {
    const std::vector<StepStatistics> records = {Sample(0), Sample(1), Sample(2), Sample(1000)};
    const std::string text = CsvOf(records);
    std::string expectedRows = text.substr(StatisticsCsvHeader().size());
    // Pieces of one byte put a break inside each field and at each line end; the parser has to
    // carry the unfinished line from one Feed to the next. The whole text at once is the plain
    // case.
    for (size_t piece : {size_t(1), size_t(7), size_t(4096), text.size()}) {
        StatisticsCsv csv;
        StatisticsCsvParser parser(csv);
        for (size_t at = 0; at < text.size(); at += piece)
            ASSERT_TRUE(parser.Feed(std::span(reinterpret_cast<const uint8_t*>(text.data()) + at,
                                              std::min(piece, text.size() - at))));
        // Feed reports success piece by piece, but a file that stops in the middle of a line can
        // be recognised just at the end, so Finish has to be called and checked as well.
        ASSERT_FALSE(parser.Finish().Failed) << piece;
        EXPECT_TRUE(csv.HasClassCounts);
        EXPECT_EQ(csv.Rows, records.size());
        EXPECT_EQ(RowsOf(csv), expectedRows) << "pieces of " << piece;
    }
    // the same from a file, with line ends of another system
    TempFolder folder;
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    StatisticsCsv csv;
    ASSERT_FALSE(ReadText(folder, crlf, csv).Failed);
    EXPECT_EQ(RowsOf(csv), expectedRows);
}

TEST(StatisticsCsv, TheClockMayStandStillButNotGoBack) {
    TempFolder folder;
    StatisticsCsv csv;
    // Equal clocks in neighbouring rows are valid and both rows count, hence four rows for the
    // clocks 0, 7, 7 and 8.
    ASSERT_FALSE(ReadText(folder, CsvOf({Sample(0), Sample(7), Sample(7), Sample(8)}), csv).Failed);
    EXPECT_EQ(csv.Rows, 4u);
    EXPECT_TRUE(ReadText(folder, CsvOf({Sample(8), Sample(7)}), csv).Failed);
}

TEST(StatisticsCsv, AFileWithoutTheClassCountsIsReadWithEmptyClasses) {
    const StepStatistics s = Sample(5);
    std::string row = StatisticsCsvRow(s);
    // Each turn cuts from the last comma to the end and so removes one class count. The first turn
    // takes the row's newline along, which is why one is added again when the text is put
    // together.
    for (int c = 0; c < ClassCount; ++c) row.erase(row.rfind(','));
    TempFolder folder;
    StatisticsCsv csv;
    ASSERT_FALSE(ReadText(folder, OlderHeader() + row + '\n', csv).Failed);
    EXPECT_FALSE(csv.HasClassCounts);
    ASSERT_EQ(csv.History.Points().size(), 1u);
    StepStatistics expected = s;
    // Classes missing from the file read as zero, and HasClassCounts is what tells them from
    // classes that were really counted as empty.
    expected.ClassCells.fill(0);
    EXPECT_EQ(StatisticsCsvRow(csv.History.Points()[0]), StatisticsCsvRow(expected));
}

TEST(StatisticsCsv, ALongFileIsThinnedAsItIsRead) {
    constexpr int32_t rows = 50000;
    std::string text = StatisticsCsvHeader();
    for (int32_t clock = 0; clock < rows; ++clock) {
        StepStatistics s;
        s.Clock = clock;
        text += StatisticsCsvRow(s);
    }
    TempFolder folder;
    StatisticsCsv csv;
    ASSERT_FALSE(ReadText(folder, text, csv).Failed);
    // Rows counts the lines read and not the points kept, so it stays at 50000 however far the
    // history was thinned.
    EXPECT_EQ(csv.Rows, uint64_t(rows));
    const std::vector<StepStatistics>& points = csv.History.Points();
    EXPECT_LE(points.size(), StatisticsHistory::MaxPoints);
    // The capacity is bounded too: a vector left to grow by itself could reserve more memory than
    // its points need.
    EXPECT_LE(points.capacity(), StatisticsHistory::MaxPoints);
    EXPECT_EQ(points.front().Clock, 0);
    // Thinning must keep both ends, so that the history still spans the whole run from clock 0 to
    // 49999.
    EXPECT_EQ(points.back().Clock, rows - 1);
}

TEST(StatisticsCsv, WhatIsNotSuchAFileIsRefusedNamingTheLine) {
    const std::string header = StatisticsCsvHeader();
    const std::string row = StatisticsCsvRow(Sample(3));
    const std::string body = row.substr(0, row.size() - 1);  // without its newline
    // Replaces one field of a good row. Columns count from 0 here but from 1 in the messages, so
    // with(2, ...) is reported as column 3. The comma added at the end lets the search find an end
    // for the last field too, and it is dropped again before the newline goes on.
    auto with = [&](size_t column, const std::string& value) {
        std::string fields = body + ',';
        size_t start = 0;
        for (size_t i = 0; i < column; ++i) start = fields.find(',', start) + 1;
        fields.replace(start, fields.find(',', start) - start, value);
        return fields.substr(0, fields.size() - 1) + '\n';
    };
    struct Case {
        const char* Name;
        std::string Text;
        std::string Reason;
    };
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"another header", "time,cells\n1,2\n",
         "line 1: not the header of quilvane-cli run --stats (it starts \"clock,living,pregnant,\")"},
        {"cut short", header + row + body.substr(0, 40), "line 3: cut short: the file ends in the middle of this line"},
        {"a word", header + row + with(2, "12x"), "line 3: column 3 (pregnant): \"12x\" is not a number"},
        {"negative count", header + with(1, "-5"), "line 2: column 2 (living): \"-5\" is not a number"},
        {"too large", header + with(23, "4294967296"), "line 2: column 24 (class_0): \"4294967296\" is not a number"},
        {"not a percentage", header + with(3, "nan"),
         "line 2: column 4 (mean_energy_percent): \"nan\" is not a percentage from 0 to 100"},
        {"beyond a whole", header + with(3, "100.1"),
         "line 2: column 4 (mean_energy_percent): \"100.1\" is not a percentage from 0 to 100"},
        {"blank value", header + with(0, ""), "line 2: column 1 (clock): \"\" is not a number"},
        {"blank", header + row + "\n" + row, "line 3: an empty line where a row belongs"},
        {"too few columns", header + "5,6,7\n", "line 2: 3 columns where the header has 87"},
        {"too many columns", header + body + ",0\n", "line 2: 88 columns where the header has 87"},
        {"new row under the older header", OlderHeader() + row, "line 2: 87 columns where the header has 23"},
        {"a second header", header + row + header, "line 3: column 1 (clock): \"clock\" is not a number"},
        {"a line without end", header + std::string(5000, '1') + "\n", "line 2: longer than 4096 characters"},
        // text quoted from the file reaches a terminal: its control bytes are escaped
        {"an escape sequence", header + with(2, "\x1b]0;owned\x07\x1b[2J\x9b"),
         "line 2: column 3 (pregnant): \"\\x1b]0;owned\\x07\\x1b[2J\\x9b\" is not a number"},
        {"a clock one step back", header + with(0, "20") + with(0, "20") + with(0, "19"),
         "line 4: column 1 (clock): 19 comes after 20: the clock goes backwards"},
    };
    TempFolder folder;
    // Must be the path that ReadText builds, because the detail is compared as a whole and starts
    // with it.
    const std::string path = folder.File("stats.csv");
    for (const Case& c : cases) {
        StatisticsCsv csv;
        const StoreResult r = ReadText(folder, c.Text, csv);
        EXPECT_TRUE(r.Failed) << c.Name;
        EXPECT_EQ(r.Message, "Invalid Statistics File") << c.Name;
        EXPECT_EQ(r.Detail, path + ": " + c.Reason) << c.Name;
    }
}

TEST(StatisticsCsv, PlacesThatAreNotFilesAreRefusedAtOnce) {
    TempFolder folder;
    const std::string fifo = folder.File("fifo.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would wait for ever
    const std::string missing = folder.File("missing.csv");
    struct Case {
        std::string Path;
        std::string Detail;
    };
    // A fifo, a folder and a device can all be opened by name, and reading /dev/zero would never
    // come to an end, so the kind of file has to be checked before any reading. The missing file
    // carries the system's own error text.
    const Case cases[] = {{fifo, fifo + ": not a regular file"},
                          {folder.Path(), folder.Path() + ": not a regular file"},
                          {"/dev/zero", "/dev/zero: not a regular file"},
                          {missing, missing + ": No such file or directory"}};
    for (const Case& c : cases) {
        StatisticsCsv csv;
        const StoreResult r = ReadStatisticsCsv(c.Path, csv);
        // CannotOpen sets these apart from files that were read and found to be wrong.
        EXPECT_TRUE(r.Failed && r.CannotOpen) << c.Path;
        EXPECT_EQ(r.Detail, c.Detail);
    }
}

}  // namespace
}  // namespace qv
