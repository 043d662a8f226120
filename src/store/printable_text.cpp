#include "store/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace qv {

namespace {

// The length of the valid UTF-8 character of at least two bytes that starts
// at text[i] and is no control character, or 0 (overlong forms, surrogates
// and code points above U+10FFFF are not valid).
size_t PrintableSequence(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : uint8_t(0); };
    const auto continuation = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
    const uint8_t lead = byte(i);
    if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1))
        return lead == 0xC2 && byte(i + 1) < 0xA0 ? 0 : 2;  // U+0080 to U+009F are the C1 controls
    if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
        if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;
        if (lead == 0xED && byte(i + 1) >= 0xA0) return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
        if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;
        if (lead == 0xF4 && byte(i + 1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = uint8_t(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
            continue;
        }
        if (const size_t n = c >= 0x80 ? PrintableSequence(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
        ++i;
    }
    return out;
}

}  // namespace qv
