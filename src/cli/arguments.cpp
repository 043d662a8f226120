#include "cli/arguments.h"

#include <charconv>

#include "cli/cli_common.h"

namespace qv::cli {

namespace {

// Thrown from a validator so that its message is printed as it stands
// (CLI11 would put the option's name in front of a returned one).
CLI::ParseError ArgumentError(const std::string& message) {
    return CLI::ParseError(message, CLI::ExitCodes::ValidationError);
}

// The value of text when it is plain digits with an optional leading minus
// and fits an int64.
bool PlainNumber(const std::string& text, int64_t& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first == last || (*first != '-' && (*first < '0' || *first > '9'))) return false;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

}  // namespace

CLI::Validator Between(const std::string& name, int64_t lo, int64_t hi) {
    const std::string message = name + " must be between " + std::to_string(lo) + " and " + std::to_string(hi);
    return CLI::Validator(
        [message, lo, hi](std::string& text) -> std::string {
            int64_t value = 0;
            if (!PlainNumber(text, value) || value < lo || value > hi) throw ArgumentError(message);
            return {};
        },
        "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

CLI::Validator ExistingFileOrStandardInput() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text == "-" ? std::string() : CLI::ExistingFile(text); },
        "FILE or -");
}

CLI::Validator NamesAFile(const std::string& name) {
    const std::string message = name + " must name a file";
    return CLI::Validator(
        [message](std::string& text) -> std::string {
            if (text.empty()) throw ArgumentError(message);
            return {};
        },
        "FILE");
}

void ParseSurfaceSize(const std::string& text, int32_t& columns, int32_t& rows) {
    const size_t x = text.find_first_of("xX");
    int64_t c = 0, r = 0;
    const bool plain = x != std::string::npos && PlainNumber(text.substr(0, x), c) &&
                       PlainNumber(text.substr(x + 1), r) && text[0] != '-' && text[x + 1] != '-';
    if (!plain) throw ArgumentError("--size must be COLSxROWS, for example 177x113");
    if (c < 1 || c > 2048 || r < 1 || r > 2048)
        throw ArgumentError("--size: columns and rows must each be from 1 to 2048");
    columns = int32_t(c);
    rows = int32_t(r);
}

}  // namespace qv::cli
