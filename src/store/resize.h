#pragma once
// Giving the surface one of the preset sizes while keeping its biots: a
// smaller surface keeps the top-left part of the present one, a larger one
// repeats the present one in both directions. Clock and parameters stay.
#include <array>
#include <cstdint>

#include "store/surface_file.h"
#include "store/surface_stash.h"

namespace qv {

struct ResizePresetRow {
    const char* Caption;  // the size list's item text
    int32_t Columns;      // 0: the present size and biot size stay
    int32_t Rows;
    int32_t BiotSize;
};

inline constexpr int ResizePresetCount = 20;

// Items 18 and 19 keep the present size. Item 1 is shown as 9 pixels but
// uses 7, and item 17 as 843 rows but uses 842.
inline constexpr std::array<ResizePresetRow, ResizePresetCount> ResizePreset = {{
    {"                 177 x  113   4 Px", 177, 113, 4},
    {"Quicker     96 x 64        9 Px", 96, 64, 7},
    {"FS 800     131 x 81       6 Px", 131, 81, 6},
    {"FS 800     197 x 123     4 Px", 197, 123, 4},
    {"FS 800     262 x 164     3 Px", 262, 164, 3},
    {"FS 800     394 x 245     2 Px", 394, 245, 2},
    {"FS 800     788 x 494     1 Px", 788, 494, 1},
    {"FS 1024   169 x 110     6 Px", 169, 110, 6},
    {"FS 1024   253 x 165     4 Px", 253, 165, 4},
    {"FS 1024   337 x 220     3 Px", 337, 220, 3},
    {"FS 1024   506 x 330     2 Px", 506, 330, 2},
    {"FS 1024  1012 x 661    1 Px", 1012, 661, 1},
    {"FS 1280   154 x 105     8 Px", 154, 105, 8},
    {"FS 1280   211 x 140     6 Px", 211, 140, 6},
    {"FS 1280   317 x 211     4 Px", 317, 211, 4},
    {"FS 1280   423 x 281     3 Px", 423, 281, 3},
    {"FS 1280   634 x 421     2 Px", 634, 421, 2},
    {"FS 1280  1268 x 843   1 Px", 1268, 842, 1},
    {" ", 0, 0, 0},
    {" ", 0, 0, 0},
}};

// The size list's text in the form, before any item is chosen.
inline constexpr const char* ResizeComboText = "             177 x 113  4 Px";

// The first item whose column count is columns; item 0 when none has.
int ResizePresetForColumns(int32_t columns);

// Fills every new cell (c, r) from the stashed cell (c mod OldColumns,
// r mod OldRows): genome and embryo words 0 to 34 and the nine one-word
// arrays. Words 35 to 63 of the new slots stay zero.
void TileOldSurface(World& w, const StashedSurface& old);

// The World side of the resize button: commits the pan, takes the preset of
// item (any item outside 0..17 keeps the present size), fits the biot size
// to screenWidth (<= 0: no limit), allocates the new arrays, tiles and frees
// the old ones. "Too Big to fit Screen" and "Not Enough Memory !!" leave the
// size and the arrays as they were (the pan stays committed). The renderer
// re-sizes its shown colours to the new geometry and repaints whole.
StoreResult ResizeSurface(World& w, SurfaceView& v, int item, int32_t screenWidth);

}  // namespace qv
