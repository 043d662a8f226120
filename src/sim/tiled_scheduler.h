#pragma once
// The tiled scheduler: the same action step as the exact scheduler, run on
// every core. A time step is still CellCount + 1 picks, every cell with
// the same chance, but the picks are made tile by tile, the tiles of one
// colour at the same time (tiling.h), one phase per colour, and the
// colours gone through Rounds times (tiling.Rounds), each tile making an
// equal share of its picks in each round.
//
// The result is a pure function of the surface, the worker's random state
// and the tiling: byte-identical for any number of threads and any way the
// tiles fall to them. It differs from the exact scheduler's result, which
// stays the program's default.
#include <cstdint>

#include "sim/random.h"
#include "sim/scheduler.h"
#include "sim/tiling.h"

namespace qv {

class PhasePool;

// What thread 0 draws from the worker's random source at the start of a
// time step; nothing else draws from it in the tiled mode.
struct TimeStepPlan {
    uint64_t Key = 0;          // keys every tile's random stream
    int32_t ExtraTile = 0;     // the tile of one uniformly drawn cell: one pick more
    int32_t ColourOrder[4]{};  // the order of the colours in every round
    int32_t FirstTile = 0;     // where the order of tiles starts that settles ties of SpvrNow
};
TimeStepPlan PlanTimeStep(World& w, const Tiling& tiling);

// The random stream of one tile in one phase of the time step keyed by
// key: the worker's generator, started at a hash of the three (SplitMix64).
// Phase p is round p / Colours of the colour ColourOrder[p % Colours].
RandomState TileStream(uint64_t key, int32_t phase, int32_t tile);

// Reads every cache line the picks of tile t will touch, column by column
// with its one-cell halo; RunTiled does so before the picks of a tile
// whose lines were not asked for while another ran (tile_footprint.h).
// Only the speed changes: the picks of a tile land on random cells, and
// each first touch of a line would otherwise wait for memory on its own
// between two actions; read in order, the lines stream in together and
// the prefetchers help. The genome words read are those the step uses; the
// embryo genomes, read only at births, are left out.
void WarmTile(const World& w, const Tile& t);

// Runs time steps as RunSteps does, with the pool's threads, while Running
// is set and MaxSteps is not reached (MaxPicks is not looked at: the
// tiled mode ends between phases). The tiles of a step flow from phase to
// phase without waiting for each other (tile_flow.h). The calling thread
// looks at Running and Attention between its tiles; when a pause or a
// stop is asked for, the flow closes at the next phase boundary, where
// every tile rests and the surface is the one of that many whole phases,
// and the pause is waited out there. A stop drops the rest of the time
// step, as in RunSteps, and so does a change of the surface's size during
// a pause (the run then ends, though Running is still set: RunEngine
// tiles again). The
// time-step end runs with every tile at rest, the same tasks as RunSteps
// runs, their passes over the cells shared out among the pool's threads
// (EndTimeStepFrom); the hook runs on the calling thread.
//
// Pick i of a tile's n picks counts as made at i / n of the time step
// (tile_events.h); the rounds make them in that order, round r of R the
// picks from r n / R on. Before the time-step end, the event codes written
// across a tile's edge are settled by these times, so each cell shows the
// code of its latest write, as under the exact scheduler; during a pause
// between two phases those cells may still show an older code, and a stop
// there leaves them so.
//
// Under every SpvrMode but the default, the drift exponent of "the
// previous mutation" is that of the previous mutation in the same tile:
// each tile carries its own, set from w.D.SpvrNow at the start of the
// time step; at its end w.D.SpvrNow takes the carry of the tile whose
// latest mutation came latest by these times (StepRecord::SettledSpvrNow); a
// stop within the step leaves it as it was at the step's start.
RunResult RunTiled(World& w, RunControl& control, const Tiling& tiling, PhasePool& pool, const RunLimits& limits = {},
                   StepHook hook = nullptr, void* hookContext = nullptr);

}  // namespace qv
