#pragma once
// The tiles of the tiled scheduler: rectangles of the surface, coloured so
// that tiles of one colour can run their picks at the same time.
//
// One action step reads the picked cell and its four neighbours and writes
// at most the picked cell and one neighbour, so everything a pick in a
// tile touches lies in the tile plus a one-cell halo. Tiles are coloured
// by parity, (i mod 2) + 2 (j mod 2) for tile column i and tile row j;
// with an even number of tiles across and down the parity holds across
// the wrap, and two tiles of one colour are at least one whole tile (two
// cells or more) apart, so their haloed footprints never meet.
#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// Columns [Column, Column + Columns) and rows [Row, Row + Rows).
struct Tile {
    int32_t Column = 0;
    int32_t Row = 0;
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t Cells() const { return Columns * Rows; }
};

struct Tiling {
    int32_t TileColumns = 0;  // tiles across: even
    int32_t TileRows = 0;     // tiles down: even, or 1 for full-height strips
    int32_t Colours = 0;      // 4, or 2 for strips
    int32_t Rounds = 1;       // times a time step runs through the colours, 1 or more (TimeStepRounds)
    std::vector<Tile> Tiles;  // tile i + TileColumns j at index i + TileColumns j
    std::vector<std::vector<int32_t>> ByColour;  // tile indices of each colour, ascending

    // The tile holding a cell.
    int32_t TileOf(int32_t column, int32_t row) const;
};

inline constexpr int32_t SmallestTileEdge = 2;

// How often a time step goes through the colours: each tile makes its
// picks in this many rounds, an equal share in each (tiled_scheduler.h).
// A code or a biot a tile's picks leave in a neighbour's cell is then
// followed by that neighbour's picks of the later rounds, as the exact
// scheduler's later picks follow it; in one round, a newborn across the
// edge of a tile that has already run is not picked again in that step,
// and its Birth code stays to be counted more often than under the exact
// scheduler. What is left of that goes as the share of a tile's cells on
// its edge over the rounds, 1 / (edge x rounds): the rounds are
// RoundsEdge / edge for the tiles' shortest edge across which biots meet
// (the width of strips), 1 to MostRounds, so that every tiling keeps
// about what 8 x 8 tiles keep in 2 rounds. A round costs a tile its
// warming pass and a turn of the flow again: on large tiles, which stream
// from memory, more rounds would cost the most (bench/NOTES.md).
inline constexpr int32_t RoundsEdge = 16;
inline constexpr int32_t MostRounds = 4;
int32_t TimeStepRounds(int32_t shortestEdge);

// The rule below wants this many tiles of each colour at least, so that a
// phase has work for every thread and the load evens out.
inline constexpr int32_t FewestTilesPerColour = 60;
// Tile edges the rule tries, largest first. A 32 x 32 tile of 336-byte
// slots is about 344 KB: it stays in one core's L2 cache while its picks run.
inline constexpr int32_t RuleTileEdges[] = {32, 16, 8};

// tileColumns x tileRows tiles over a columns x rows surface, edges as even
// as the division allows (the first tiles take the remainder), in the
// rounds TimeStepRounds gives them. Nothing when the counts break the
// colouring: odd, below 2, tiles under 2 x 2, or tileRows of 1 (strips)
// with an odd tileColumns.
std::optional<Tiling> MakeTiling(int32_t columns, int32_t rows, int32_t tileColumns, int32_t tileRows);

// The tiling the tiled scheduler uses: for the first edge of RuleTileEdges
// that gives at least FewestTilesPerColour tiles a colour, the largest
// even tile counts whose tiles are at least that edge; full-height strips
// where the rows are too few for two tiles down. It depends on the surface
// size only, never on the number of threads; a change to it changes the
// tiled mode's results. Nothing for a surface too small for any edge: it
// then runs the exact scheduler.
std::optional<Tiling> ChooseTiling(int32_t columns, int32_t rows);

}  // namespace qv
