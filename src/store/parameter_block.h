#pragma once
// The 996-byte parameter block: every simulation parameter, a few window and
// start-up settings, the path of the last surface file and the notes text.
// Version 2 is written; versions 1 and 2 are read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "sim/world.h"
#include "store/byte_buffer.h"
#include "store/store_result.h"
#include "store/surface_view.h"

namespace qv {

inline constexpr size_t ParameterBlockBytes = 996;
inline constexpr size_t NotesBytes = 512;          // the notes memo holds at most 512 characters
inline constexpr size_t PathBytesVersion2 = 293;   // path text and its ending zero
inline constexpr size_t PathBytesVersion1 = 322;

// Everything a block holds, decoded but not yet in force.
struct ParameterBlock {
    Parameters P;
    int32_t DisplayInterval = 0;
    uint8_t ContinueLast = 0;
    uint8_t Animate = 0;
    uint8_t WindowMaximised = 0;
    uint8_t SurfaceReady = 0;
    std::string LastSurfacePath;
    std::string SurfaceNotes;
};

// Appends the version-2 block: the parameters of w and the pan and
// settings of v. The pan offsets are written as they stand; the notes are
// cut to 512 characters.
void WriteParameterBlock(const World& w, const SurfaceView& v, ByteWriter& out);

// Decodes 996 bytes (the caller checks the length) in the version-1 or
// version-2 layout. The offsets that are skipped on reading keep nothing.
ParameterBlock DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes> bytes, bool version1);

// Puts a decoded block in force (the parameters in w, the settings in v),
// then the steps after every block read: the notes text, the two zero
// fixes, the mask threshold and one nursery update (which follows the
// present Clock).
void ApplyParameterBlock(World& w, SurfaceView& v, const ParameterBlock& block);

// Reads one block in the layout v.Settings.Version1File selects and puts it
// in force. Fails with "Invalid File", with nothing changed, when fewer than
// 996 bytes remain.
StoreResult ReadParameterBlock(World& w, SurfaceView& v, ByteReader& in);

}  // namespace qv
