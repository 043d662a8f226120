#include "store/decimal_number.h"

#include <cctype>
#include <locale>
#include <sstream>
#include <string>

namespace qv {

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Skips the digits from i on; true when there was at least one.
bool SkipDigits(std::string_view text, size_t& i) {
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i > start;
}

// Whether text has the shape -?digits[.digits]?([eE][-+]?digits)? (digits on
// at least one side of the point).
bool HasDecimalShape(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    bool digits = SkipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits = SkipDigits(text, i) || digits;
    }
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (!SkipDigits(text, i)) return false;
    }
    return i == text.size();
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
    if (!HasDecimalShape(text)) return false;
    // The classic locale reads a point whatever the program's locale is;
    // the stream rounds to the nearest double as from_chars does.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double parsed = 0.0;
    in >> parsed;
    if (in.fail()) return false;  // out of the range of double
    value = parsed;
    return true;
}

}  // namespace qv
