/*
 * Turns a list of screen rectangles into a plan saying where one cell picture sits on each of
 * them. LayPictureOverScreens chooses the area to fit, and Fitted picks a whole cell size for that
 * area, centres the picture and expresses its corner relative to the screen. Nothing is kept
 * between calls.
 */
#include "picture/screen_layout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

constexpr std::array<std::pair<ScreenUse, std::string_view>, 3> UseNames{{
    {ScreenUse::Span, "span"},
    {ScreenUse::Mirror, "mirror"},
    {ScreenUse::Primary, "primary"},
}};

// Whole pixels per cell that show all columns x rows inside the area; at
// least 1, so a surface larger than the area is shown cut.
int32_t FittedCell(const ScreenArea& area, int32_t columns, int32_t rows) {
    if (columns <= 0 || rows <= 0) return 1;
    // The tighter direction decides: 640 x 400 cells on 1920 x 1080 allow 3 across but 2 down, so
    // 2.
    return std::max<int32_t>(1, std::min(area.Width / columns, area.Height / rows));
}

// The picture fitted and centred in `area`, as seen from `screen`.
ScreenPicture Fitted(const ScreenArea& screen, const ScreenArea& area, int32_t columns, int32_t rows) {
    const int32_t cell = FittedCell(area, columns, rows);
    ScreenPicture shown;
    shown.Screen = screen;
    shown.CellPixels = cell;
    // Two 1920 x 1080 screens side by side, spanned by 1000 x 500 cells at 2 pixels: the picture
    // starts at (3840 - 2000) / 2 = 920, which the second screen sees as 920 - 1920 = -1000.
    shown.OriginX = area.X + (area.Width - columns * cell) / 2 - screen.X;
    shown.OriginY = area.Y + (area.Height - rows * cell) / 2 - screen.Y;
    return shown;
}

}  // namespace

std::string_view ScreenUseName(ScreenUse use) {
    for (const auto& [named, name] : UseNames)
        if (named == use) return name;
    return UseNames[0].second;
}

std::optional<ScreenUse> ScreenUseFromName(std::string_view name) {
    for (const auto& [use, named] : UseNames)
        if (named == name) return use;
    return std::nullopt;
}

ScreenArea BoundingArea(const std::vector<ScreenArea>& screens) {
    if (screens.empty()) return {};
    // Starts from a real screen, not from zero, because a desktop may lie wholly away from its
    // origin.
    int32_t left = screens[0].X, top = screens[0].Y;
    int32_t right = left + screens[0].Width, bottom = top + screens[0].Height;
    for (const ScreenArea& s : screens) {
        left = std::min(left, s.X);
        top = std::min(top, s.Y);
        right = std::max(right, s.X + s.Width);
        bottom = std::max(bottom, s.Y + s.Height);
    }
    return {left, top, right - left, bottom - top};
}

std::vector<ScreenPicture> LayPictureOverScreens(const std::vector<ScreenArea>& screens, int primary,
                                                 ScreenUse use, int32_t columns, int32_t rows) {
    std::vector<ScreenPicture> plan;
    if (screens.empty()) return plan;
    if (primary < 0 || primary >= int(screens.size())) primary = 0;
    switch (use) {
        case ScreenUse::Primary:
            plan.push_back(Fitted(screens[size_t(primary)], screens[size_t(primary)], columns, rows));
            break;
        case ScreenUse::Mirror:
            for (const ScreenArea& screen : screens) plan.push_back(Fitted(screen, screen, columns, rows));
            break;
        case ScreenUse::Span: {
            // One shared area gives each screen the same cell size, so the parts join at the
            // edges.
            const ScreenArea all = BoundingArea(screens);
            for (const ScreenArea& screen : screens) plan.push_back(Fitted(screen, all, columns, rows));
            break;
        }
    }
    return plan;
}

}  // namespace qv
