// Text from files, made safe for a terminal: what could drive it is
// escaped byte by byte, printable text (UTF-8 included) is left alone.
#include "store/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Control characters of the C1 range are escaped even as valid two-byte UTF-8, while U+00A0, just
// past the range, is kept. Malformed sequences are escaped byte by byte, and the valid text around
// them stays.
TEST(PrintableText, ControlBytesAreEscapedAndTheRestKept) {
    struct Case {
        const char* Name;
        // Built with an explicit length where the text holds a zero byte, which would otherwise
        // end it.
        std::string Text;
        std::string Shown;
    };
    // The raw C1 literal is split before 2J because a hex escape takes in every hex digit that
    // follows, and 2 is one.
    const Case cases[] = {
        {"plain", "clock,living 12", "clock,living 12"},
        {"backslash", "C:\\OLD\\V1.QVF", "C:\\OLD\\V1.QVF"},
        {"escape sequence", "a\x1b[31mb", "a\\x1b[31mb"},
        {"first and last C0", std::string("\x00\x1f", 2), "\\x00\\x1f"},
        {"line end and tab", "a\nb\tc\r", "a\\x0ab\\x09c\\x0d"},
        {"space and tilde", " ~", " ~"},
        {"delete", "\x7f", "\\x7f"},
        {"e-acute", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"first C1 (U+0080)", "\xc2\x80", "\\xc2\\x80"},
        {"CSI of C1 (U+009B)", "\xc2\x9b", "\\xc2\\x9b"},
        {"last C1 (U+009F)", "\xc2\x9f", "\\xc2\\x9f"},
        {"no-break space (U+00A0)", "\xc2\xa0", "\xc2\xa0"},
        {"raw C1 byte", "\x9b" "2J", "\\x9b2J"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"beyond the last code point", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"four-byte character", "\xf0\x9f\x8c\x8d", "\xf0\x9f\x8c\x8d"},
        {"cut short", "ab\xe2\x82", "ab\\xe2\\x82"},
        {"lone continuation", "\x80x", "\\x80x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.Text), c.Shown) << c.Name;
        // This holds because a backslash is left alone: \x1b in the output is plain printable
        // text. Escaping backslashes would make a second pass double them.
        EXPECT_EQ(Printable(Printable(c.Text)), c.Shown) << c.Name << ": escaping again changes nothing";
    }
}

}  // namespace
}  // namespace qv
