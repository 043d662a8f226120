#pragma once
// Reading back the statistics CSV that quilvane-cli run --stats and the
// statistics window's export write, into the records the charts draw.
//
// The input is read in pieces and each row goes straight into a
// StatisticsHistory, which thins it as the window's does: a file of
// millions of rows takes the history's bound (1.4 MiB) plus one piece and
// one line, never the file's size. A line longer than MaxLineBytes is
// refused rather than gathered.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/statistics_history.h"
#include "store/store_result.h"

namespace qv {

struct StatisticsCsv {
    StatisticsHistory History;
    // False for a file written before the class counts were added: its
    // records all hold zero cells in every class.
    bool HasClassCounts = false;
    uint64_t Rows = 0;  // rows read, before thinning
};

// A row of run --stats is about 1 KB at the largest counts; anything far
// longer is not one.
inline constexpr size_t MaxStatisticsLineBytes = 4096;

// Parses the CSV as its bytes arrive, in any pieces. The first refusal
// stops it; its detail names the line ("line 7: ...").
class StatisticsCsvParser {
public:
    explicit StatisticsCsvParser(StatisticsCsv& into);
    // Takes the next bytes; false once the input has been refused.
    bool Feed(std::span<const uint8_t> bytes);
    // The end of the input: checks that it was not empty and did not stop
    // in the middle of a line.
    StoreResult Finish();

private:
    void TakeLine(std::string_view line);
    void TakeHeader(std::string_view line);
    void TakeRow(std::string_view line);
    void Refuse(const std::string& reason);

    StatisticsCsv& into_;
    std::vector<std::string> columns_;  // the header's names, for the messages
    std::string partial_;               // the line not yet ended
    uint64_t line_ = 0;                 // lines taken so far
    decltype(StepStatistics::Clock) lastClock_{};  // of the last row taken
    StoreResult result_;
};

// Reads the CSV file at path. A folder, a FIFO or a device is refused at
// once (never waited on), as is a file that is empty, has another header,
// or a row that is cut short, has the wrong number of columns, a value
// that is not a number, a mean energy outside 0 to 100 or a clock before
// the previous row's; the detail names the file and the line, and quotes
// the file's text with its control bytes escaped.
StoreResult ReadStatisticsCsv(const std::string& path, StatisticsCsv& into);

}  // namespace qv
