#include "cli/arguments.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "cli/cli_common.h"

namespace qv::cli {

namespace {

// The value of text when it is plain decimal digits (no sign, no blanks)
// and fits an int64.
bool PlainNumber(const std::string& text, int64_t& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first == last || *first < '0' || *first > '9') return false;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

// Why an existing name cannot be read as a file, as the readers would find
// it, or empty: a symbolic link loop is said as such, not as a missing file.
std::string ProblemOfInput(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return {};
    if (errno == ELOOP) return "the symbolic links make a loop: " + path;
    return CLI::ExistingFile(path);
}

}  // namespace

// Thrown from a validator too, so that its message is printed as it stands
// (CLI11 would put the option's name in front of a returned one).
CLI::ParseError UsageError(const std::string& message) {
    return CLI::ParseError(message, CLI::ExitCodes::ValidationError);
}

CLI::Validator Between(const std::string& name, int64_t lo, int64_t hi) {
    const std::string message = name + " must be between " + std::to_string(lo) + " and " + std::to_string(hi);
    return CLI::Validator(
        [message, lo, hi](std::string& text) -> std::string {
            int64_t value = 0;
            if (!PlainNumber(text, value) || value < lo || value > hi) throw UsageError(message);
            return {};
        },
        "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

CLI::Validator ExistingFileOrStandardInput() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text == "-" ? std::string() : ProblemOfInput(text); },
        "FILE or -");
}

CLI::Validator NamesAFile(const std::string& name) {
    const std::string message = name + " must name a file";
    return CLI::Validator(
        [message](std::string& text) -> std::string {
            if (text.empty()) throw UsageError(message);
            return {};
        },
        "FILE");
}

void ParseCellPosition(const std::string& option, const std::string& text, int32_t& column, int32_t& row) {
    const size_t comma = text.find(',');
    int64_t c = 0, r = 0;
    const bool plain = comma != std::string::npos && PlainNumber(text.substr(0, comma), c) &&
                       PlainNumber(text.substr(comma + 1), r) && c <= INT32_MAX && r <= INT32_MAX;
    if (!plain) throw UsageError(option + " must be COLUMN,ROW, for example 5,6, not \"" + text + "\"");
    column = int32_t(c);
    row = int32_t(r);
}

CLI::Validator CellPosition(const std::string& option) {
    return CLI::Validator(
        [option](std::string& text) -> std::string {
            int32_t column = 0, row = 0;
            ParseCellPosition(option, text, column, row);
            return {};
        },
        "COLUMN,ROW");
}

void ParseSurfaceSize(const std::string& text, int32_t& columns, int32_t& rows) {
    const size_t x = text.find_first_of("xX");
    int64_t c = 0, r = 0;
    const bool plain =
        x != std::string::npos && PlainNumber(text.substr(0, x), c) && PlainNumber(text.substr(x + 1), r);
    if (!plain) throw UsageError("--size must be COLSxROWS, for example 177x113");
    if (c < 1 || c > 2048 || r < 1 || r > 2048)
        throw UsageError("--size: columns and rows must each be from 1 to 2048");
    columns = int32_t(c);
    rows = int32_t(r);
}

}  // namespace qv::cli
