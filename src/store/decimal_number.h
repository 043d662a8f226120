#pragma once
// Decimals as the programs write them ("61.25", "1e-05"): the one parser of
// fractional numbers, in the same form in every build (the standard
// library of the WebAssembly build has no std::from_chars for double) and
// whatever the locale's decimal separator.
#include <string_view>

namespace qv {

// The value of text when all of it is one decimal: an optional minus,
// digits with at most one point, an optional exponent. No blanks, no plus,
// no "nan" or "inf"; false (value untouched) for anything else.
bool ParseDecimal(std::string_view text, double& value);

}  // namespace qv
