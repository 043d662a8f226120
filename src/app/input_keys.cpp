#include "app/input_keys.h"

#include <array>
#include <utility>

namespace qv::app {

namespace {

// From linux/input-event-codes.h: KEY_ESC 1, KEY_1 2 .. KEY_0 11, the
// letter rows from KEY_Q 16, KEY_A 30 and KEY_Z 44, KEY_ENTER 28,
// KEY_SPACE 57, KEY_F1 59 .. KEY_F10 68, KEY_F11 87, KEY_F12 88,
// KEY_KPENTER 96.
constexpr std::array<std::pair<uint32_t, Qt::Key>, 8> Singles{{
    {1, Qt::Key_Escape},
    {11, Qt::Key_0},
    {28, Qt::Key_Return},
    {57, Qt::Key_Space},
    {87, Qt::Key_F11},
    {88, Qt::Key_F12},
    {96, Qt::Key_Enter},
    {0, Qt::Key_unknown},
}};

// A run of codes that follow one another: from First, the keys of Keys.
struct Run {
    uint32_t First;
    const char* Keys;
};
constexpr std::array<Run, 4> Rows{{{2, "123456789"}, {16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}}};

}  // namespace

Qt::Key QtKeyOfInputCode(uint32_t code) {
    for (const auto& [input, key] : Singles)
        if (input == code && input != 0) return key;
    for (const Run& row : Rows)
        for (uint32_t i = 0; row.Keys[i]; ++i)
            if (row.First + i == code) return Qt::Key(row.Keys[i]);
    if (code >= 59 && code <= 68) return Qt::Key(Qt::Key_F1 + int(code - 59));
    return Qt::Key_unknown;
}

}  // namespace qv::app
