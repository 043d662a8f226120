#pragma once
// The Qt key of a Linux input code, as a keyboard with the US layout has
// it: the background surfaces on Wayland get keys as these codes, and the
// window's shortcuts are found by their Qt keys. Letters, digits, Space,
// Return, Escape and F1-F12; Qt::Key_unknown for any other code.
#include <Qt>
#include <cstdint>

namespace qv::app {

Qt::Key QtKeyOfInputCode(uint32_t code);

}  // namespace qv::app
