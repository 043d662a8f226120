/*
 * Cuts a surface into a grid of tiles and sorts them by colour. ChooseTiling tries tile edges from
 * largest to smallest and hands the first tile counts that give enough tiles per colour to
 * MakeTiling, which checks them, lays the tiles row by row and sets the rounds. The result depends
 * on the arguments alone.
 */
#include "sim/tiling.h"

#include <algorithm>

namespace qv {

namespace {

// Splits length into parts nearly equal pieces: the first length % parts
// are one longer. Returns the start of piece k.
int32_t PieceStart(int32_t length, int32_t parts, int32_t k) {
    const int32_t base = length / parts, extra = length % parts;
    // Length 10 in 4 parts starts at 0, 3, 6, 8; k = parts gives 10, so neighbouring pieces meet
    // without gaps.
    return k * base + (k < extra ? k : extra);
}

int32_t EvenAtMost(int32_t n) { return n - (n & 1); }

}  // namespace

int32_t Tiling::TileOf(int32_t column, int32_t row) const {
    // Column starts are read from the first tile row, row ends from the first tile column, which
    // suffices because the tiles form a regular grid.
    int32_t i = 0, j = 0;
    while (i + 1 < TileColumns && Tiles[size_t(i + 1)].Column <= column) ++i;
    while (j + 1 < TileRows && Tiles[size_t(j * TileColumns)].Row + Tiles[size_t(j * TileColumns)].Rows <= row) ++j;
    return i + TileColumns * j;
}

int32_t TimeStepRounds(int32_t shortestEdge) {
    // Edge 8 gives 2 rounds; edge 32 divides to 0 and is raised to 1.
    return std::clamp(RoundsEdge / std::max(shortestEdge, 1), 1, MostRounds);
}

std::optional<Tiling> MakeTiling(int32_t columns, int32_t rows, int32_t tileColumns, int32_t tileRows) {
    const bool strips = tileRows == 1;
    if (tileColumns < 2 || (tileColumns & 1) || (!strips && (tileRows < 2 || (tileRows & 1)))) return std::nullopt;
    // The rounded-down quotient is the smallest tile's edge; the check above has already excluded
    // zero divisors.
    if (columns / tileColumns < SmallestTileEdge || rows / tileRows < SmallestTileEdge) return std::nullopt;
    Tiling t;
    t.TileColumns = tileColumns;
    t.TileRows = tileRows;
    t.Colours = strips ? 2 : 4;
    const int32_t across = columns / tileColumns, down = rows / tileRows;
    t.Rounds = TimeStepRounds(strips ? across : std::min(across, down));
    t.ByColour.resize(size_t(t.Colours));
    for (int32_t j = 0; j < tileRows; ++j) {
        for (int32_t i = 0; i < tileColumns; ++i) {
            Tile tile;
            tile.Column = PieceStart(columns, tileColumns, i);
            tile.Columns = PieceStart(columns, tileColumns, i + 1) - tile.Column;
            tile.Row = PieceStart(rows, tileRows, j);
            tile.Rows = PieceStart(rows, tileRows, j + 1) - tile.Row;
            // The size before the push is this tile's index.
            t.ByColour[size_t((i & 1) + 2 * (j & 1))].push_back(int32_t(t.Tiles.size()));
            t.Tiles.push_back(tile);
        }
    }
    return t;
}

std::optional<Tiling> ChooseTiling(int32_t columns, int32_t rows) {
    for (const int32_t edge : RuleTileEdges) {
        const int32_t across = EvenAtMost(columns / edge);
        const int32_t downEven = EvenAtMost(rows / edge);
        const int32_t down = downEven >= 2 ? downEven : 1;  // too few rows: full-height strips
        const int32_t colours = down == 1 ? 2 : 4;
        // On 256 x 256, edge 32 gives 64 / 4 = 16 tiles a colour, too few; edge 16 gives 256 / 4 =
        // 64.
        if (across < 2 || across * down / colours < FewestTilesPerColour) continue;
        if (std::optional<Tiling> t = MakeTiling(columns, rows, across, down)) return t;
    }
    return std::nullopt;
}

}  // namespace qv
