#pragma once
// How one surface picture is laid over several screens (monitors or
// outputs), each at whole device pixels per cell. Plain C++: the X11
// windows and the Wayland background surfaces follow the same plan.
//
// - Span: one picture across the bounding rectangle of all screens, fitted
//   to it; every screen shows its own part at the same cell size, and a
//   part of the rectangle that no screen covers is simply not shown.
// - Mirror: the whole picture on each screen, fitted to each.
// - Primary: the whole picture on the primary screen only.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

// A screen's rectangle in the desktop's pixel space.
struct ScreenArea {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const ScreenArea&) const = default;
};

enum class ScreenUse { Span, Mirror, Primary };

// The names of --screens and of the stored choice: "span", "mirror",
// "primary".
std::string_view ScreenUseName(ScreenUse use);
std::optional<ScreenUse> ScreenUseFromName(std::string_view name);

// What one screen shows.
struct ScreenPicture {
    ScreenArea Screen;       // the screen it is on
    int32_t CellPixels = 1;  // device pixels per cell, at least 1
    // The picture's top-left corner relative to the screen's: negative
    // where the picture begins on a screen to the left or above.
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    bool operator==(const ScreenPicture&) const = default;
};

// The smallest rectangle holding every screen; empty for no screens.
ScreenArea BoundingArea(const std::vector<ScreenArea>& screens);

// The plan for a columns x rows surface: one entry per screen that shows
// it, in the order of screens (Primary: the primary's entry alone). The
// picture is centred in the area it is fitted to. primary outside the list
// counts as the first screen; no screens give no entries.
std::vector<ScreenPicture> LayPictureOverScreens(const std::vector<ScreenArea>& screens, int primary,
                                                 ScreenUse use, int32_t columns, int32_t rows);

}  // namespace qv
