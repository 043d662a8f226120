// The decimal parser: the shapes the statistics files hold, the ones they
// never do, and the same value whatever the locale says.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "store/decimal_number.h"

namespace qv {

TEST(DecimalNumber, ReadsEveryShapeItAccepts) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},       {"100", 100.0},   {"61.25", 61.25},  {"0.1", 0.1},   {".5", 0.5},
        {"7.", 7.0},      {"-2.5", -2.5},   {"1e-05", 1e-05},  {"2.5E+2", 250.0},
        {"33.333333333333336", 33.333333333333336},  // the nearest double, as written by %.17g
    };
    for (const auto& c : cases) {
        double value = -1.0;
        EXPECT_TRUE(ParseDecimal(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(DecimalNumber, RefusesAnythingElseAndKeepsTheValue) {
    for (const char* text : {"", "-", ".", "+1", " 1", "1 ", "1,5", "1.2.3", "e5", "1e", "1e+", "nan", "inf",
                             "0x10", "12a", "1e999"}) {
        double value = 42.0;
        EXPECT_FALSE(ParseDecimal(text, value)) << "'" << text << "'";
        EXPECT_EQ(value, 42.0) << text;
    }
}

TEST(DecimalNumber, ReadsAPointUnderALocaleWithAComma) {
    // Where no such locale is installed the classic one stays in force and
    // the case still holds.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before ? before : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    double value = 0.0;
    EXPECT_TRUE(ParseDecimal("12.75", value));
    EXPECT_EQ(value, 12.75);
    EXPECT_FALSE(ParseDecimal("12,75", value));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace qv
