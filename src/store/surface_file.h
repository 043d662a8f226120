#pragma once
// The surface file (.qvf): writer, whole-file reader, and the two steps the
// other whole-surface operations share (folding the pan into the cells and
// splitting version-1 combined words).
//
// Readers take the file's bytes whole, check everything its header promises
// (signature, dimensions, fit to the screen, length, memory) and only then
// replace anything of the present surface: a refused file changes nothing.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "sim/world.h"
#include "store/allocation.h"  // MakeWorld and the arrays' allocation, which every load goes through
#include "store/messages.h"
#include "store/store_result.h"
#include "store/surface_view.h"

namespace qv {

// The main window's placement recorded by the writer (0 when headless).
struct WindowInfo {
    int32_t Height = 0;
    int32_t Width = 0;
    bool Maximised = false;
};

// The version-2 file image of the present surface, as it stands (no pan
// commit, no change to the World).
std::vector<uint8_t> EncodeSurfaceImage(const World& w, const SurfaceView& v, const WindowInfo& window);

// The same bytes handed on in pieces of about 1 MiB, in file order.
void EncodeSurfacePieces(const World& w, const SurfaceView& v, const WindowInfo& window,
                         const std::function<void(std::span<const uint8_t>)>& put);

// Commits the pan (a save goes on with the pan unmoved when that fails, with
// the notice "Not Enough Memory !!"), refreshes WindowMaximised from window,
// records path as LastSurfacePath and writes the file through a temporary
// file renamed over the target, so a failed save leaves the old file intact
// (LastSurfacePath then keeps its old value). A symbolic link is followed
// to the file it names; what CheckWriteTarget refuses (a read-only file, a
// link loop, a folder that cannot be written) is refused before anything
// changes. keepPrevious keeps the file being replaced as "NAME~" (see
// ReplaceOptions).
StoreResult SaveSurfaceFile(World& w, SurfaceView& v, const std::string& path, const WindowInfo& window,
                            bool keepPrevious = false);

// Replaces the whole present surface by a file image. screenWidth <= 0 means
// no screen limit (headless use).
StoreResult LoadSurfaceBytes(World& w, SurfaceView& v, std::span<const uint8_t> bytes, int32_t screenWidth);

// Reads path and loads it with LoadSurfaceBytes. A file that cannot be opened
// fails without a message.
// screenWidth <= 0 means no screen limit (headless use)
StoreResult LoadSurfaceFile(World& w, SurfaceView& v, const std::string& path, int32_t screenWidth);

// Folds the display pan into the per-cell data and sets the pan to zero, so
// the cell shown at the top left becomes cell (0, 0). Fails with "Not Enough
// Memory !!" when its scratch memory is missing; then nothing has changed.
// The renderer's shown colours do not move: the caller repaints whole.
StoreResult CommitPan(World& w, SurfaceView& v);

// Splits version-1 combined words (BirthStamp * 16 + MutationRate) held in
// MutationRate; words of 15 or less are left as they are.
void UnpackBirthStamps(World& w);

}  // namespace qv
