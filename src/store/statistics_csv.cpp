#include "store/statistics_csv.h"

#include <charconv>
#include <string_view>

#include "store/decimal_number.h"
#include "store/file_io.h"
#include "store/messages.h"
#include "store/printable_text.h"

namespace qv {

namespace {

// Where the class counts start in the header, so that a file written
// before they were added is known by the columns it does have.
std::string HeaderWithoutClasses() {
    const std::string full = StatisticsCsvHeader();
    return full.substr(0, full.find(",class_0"));
}

std::string HeaderLine() {
    const std::string full = StatisticsCsvHeader();
    return full.substr(0, full.size() - 1);  // without its newline
}

std::vector<std::string> SplitColumns(std::string_view line) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        names.emplace_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) return names;
        start = comma + 1;
    }
}

// Whole numbers as run --stats writes them: digits, a minus only where
// the value may be negative, nothing else.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The mean energy: a decimal from 0 to 100 ("nan" and "inf" are none).
bool ParsePercent(std::string_view text, double& value) {
    double parsed = 0.0;
    if (!ParseDecimal(text, parsed) || parsed < 0.0 || parsed > 100.0) return false;
    value = parsed;
    return true;
}

constexpr size_t PercentColumn = 3;

// Puts the value of column index into the record; false when the text is
// not a number of that column's kind.
bool ParseColumn(size_t index, std::string_view text, StepStatistics& s) {
    switch (index) {
        case 0: return ParseNumber(text, s.Clock);
        case 1: return ParseNumber(text, s.Living);
        case 2: return ParseNumber(text, s.Pregnant);
        case PercentColumn: return ParsePercent(text, s.MeanEnergyPercent);
        case 4: return ParseNumber(text, s.ColourClassesOf10);
        case 5: return ParseNumber(text, s.FightLimit);
        case 6: return ParseNumber(text, s.EnergyTax);
        case 7: return ParseNumber(text, s.MoveCost);
        case 8: return ParseNumber(text, s.HormoneGap);
        default: break;
    }
    constexpr size_t firstEvent = 9, firstClass = firstEvent + EventCodeCount;
    if (index < firstClass) return ParseNumber(text, s.Events[index - firstEvent]);
    return ParseNumber(text, s.ClassCells[index - firstClass]);
}

}  // namespace

StatisticsCsvParser::StatisticsCsvParser(StatisticsCsv& into) : into_(into) {
    into_.History.Clear();
    into_.HasClassCounts = false;
    into_.Rows = 0;
}

void StatisticsCsvParser::Refuse(const std::string& reason) {
    if (!result_.Failed) result_.Fail(MsgInvalidStatistics, "line " + std::to_string(line_) + ": " + reason);
}

bool StatisticsCsvParser::Feed(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (!result_.Failed) {
        const size_t end = text.find('\n', start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (partial_.size() + piece.size() > MaxStatisticsLineBytes) {
            ++line_;
            Refuse("longer than " + std::to_string(MaxStatisticsLineBytes) + " characters");
            break;
        }
        if (end == std::string_view::npos) {
            partial_ += piece;
            break;
        }
        if (partial_.empty()) {
            TakeLine(piece);
        } else {
            partial_ += piece;
            TakeLine(partial_);
            partial_.clear();
        }
        start = end + 1;
    }
    return !result_.Failed;
}

StoreResult StatisticsCsvParser::Finish() {
    if (result_.Failed) return result_;
    if (line_ == 0 && partial_.empty()) return StoreResult().Fail(MsgInvalidStatistics, "the file is empty");
    if (!partial_.empty()) {
        ++line_;
        Refuse("cut short: the file ends in the middle of this line");
    }
    return result_;
}

void StatisticsCsvParser::TakeLine(std::string_view line) {
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file that went through an editor elsewhere
    if (line_ == 1)
        TakeHeader(line);
    else
        TakeRow(line);
}

void StatisticsCsvParser::TakeHeader(std::string_view line) {
    if (line == HeaderLine())
        into_.HasClassCounts = true;
    else if (line != HeaderWithoutClasses())
        return Refuse("not the header of quilvane-cli run --stats (it starts \"clock,living,pregnant,\")");
    columns_ = SplitColumns(line);
}

void StatisticsCsvParser::TakeRow(std::string_view line) {
    if (line.empty()) return Refuse("an empty line where a row belongs");
    StepStatistics s;
    size_t index = 0, start = 0;
    for (;; ++index) {
        const size_t comma = line.find(',', start);
        const std::string_view text = line.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (index < columns_.size() && !ParseColumn(index, text, s))
            return Refuse("column " + std::to_string(index + 1) + " (" + columns_[index] + "): \"" +
                          Printable(text) +
                          (index == PercentColumn ? "\" is not a percentage from 0 to 100" : "\" is not a number"));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (index + 1 != columns_.size())
        return Refuse(std::to_string(index + 1) + " columns where the header has " + std::to_string(columns_.size()));
    // A run writes its rows as its clock advances: an earlier clock after a
    // later one is a file put together from pieces, or a damaged one.
    if (into_.Rows > 0 && s.Clock < lastClock_)
        return Refuse("column 1 (clock): " + std::to_string(s.Clock) + " comes after " + std::to_string(lastClock_) +
                      ": the clock goes backwards");
    lastClock_ = s.Clock;
    into_.History.Add(s);
    ++into_.Rows;
}

StoreResult ReadStatisticsCsv(const std::string& path, StatisticsCsv& into) {
    RegularFile file(path);
    if (!file.IsOpen()) return CannotOpenResult(path + ": " + file.Reason());
    StatisticsCsvParser parser(into);
    // Pieces of 64 KiB: the reading costs that much memory, however large
    // the file.
    constexpr uint64_t pieceBytes = 64 * 1024;
    std::vector<uint8_t> piece;
    piece.reserve(pieceBytes);
    for (uint64_t done = 0; done < file.Size(); done += piece.size()) {
        piece.clear();
        if (!file.ReadMore(piece, pieceBytes)) return CannotOpenResult(path + ": " + file.Reason());
        if (piece.empty()) break;  // the file shrank since it was opened
        if (!parser.Feed(piece)) break;
    }
    return NamingTheFile(parser.Finish(), path);
}

}  // namespace qv
