#pragma once
// A whole run state as bytes: everything the next pick reads and more than
// a surface file keeps (the embryo genomes, the output flags, the event
// codes, both random states, the derived regulation values, the tax table,
// the cycles of the periodic tasks), and the view a save writes with it.
// A history's keyframes are these bytes, packed with zstd.
//
// Layout (little-endian): "QVRS", columns, rows, biot size, clock, the two
// cycles, the main and the worker random states, the Parameters, Derived
// and tax table images, the view, then the slot records and the embryo
// block word for word. The images of Parameters and Derived are those of
// this build: a history is read by the program that wrote it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/scheduler.h"
#include "sim/world.h"
#include "store/store_result.h"
#include "store/surface_view.h"

namespace qv {

// The state a run resumes from: the World, the view a save writes with it,
// and where the periodic tasks stand (at a time step's end).
struct RunState {
    std::unique_ptr<World> W;
    SurfaceView View;
    StepCycles Cycles;
};

// The bytes of the state. Costs one pass over the per-cell memory.
std::vector<uint8_t> EncodeRunState(const World& w, const SurfaceView& v, const StepCycles& cycles);

// The state the bytes hold, in a World of its own. Fails with "Invalid
// History File" and the reason (wrong length, a size out of range, a cell
// value beyond what the step allows) when the bytes are not a state this
// program wrote; "Not Enough Memory !!" when the World cannot be had.
StoreResult DecodeRunState(std::span<const uint8_t> bytes, RunState& state);

// A state's bytes packed with zstd at the given level, slot record by
// slot record as they lie (whole records of one species repeat, which
// zstd finds; word plane by word plane packed a third larger), and back.
// Unpack fails with "Invalid History File" when the packed bytes are
// damaged or do not unpack to rawBytes.
std::vector<uint8_t> PackBytes(std::span<const uint8_t> state, int level);
StoreResult UnpackBytes(std::span<const uint8_t> packed, uint64_t rawBytes, std::vector<uint8_t>& state);

// The level keyframes are packed at: zstd's default.
inline constexpr int KeyframeLevel = 3;

}  // namespace qv
