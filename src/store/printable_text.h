#pragma once
// Text taken from a file, made safe to show: a message that quotes a file's
// bytes must not let them drive the terminal it is printed on (an escape
// sequence in a hostile file would otherwise reach it as it stands).
#include <string>
#include <string_view>

namespace qv {

// text with every control character written as \xHH ("\x1b" for ESC):
// the C0 controls, DEL, the C1 controls of UTF-8 (U+0080 to U+009F) and
// every byte that is not part of a valid UTF-8 character. The rest,
// backslashes included, stays as it is, so printable text is unchanged
// and escaping twice changes nothing more.
std::string Printable(std::string_view text);

}  // namespace qv
