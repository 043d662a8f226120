#pragma once
// The surface file (.qvf): writer, whole-file reader, and the two steps the
// other whole-surface operations share (folding the pan into the cells and
// splitting version-1 combined words).
//
// Readers take the file's bytes whole, check everything a header promises
// (signature, dimensions, fit to the screen, length, memory) and only then
// replace anything of the present surface: a refused file changes nothing.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/world.h"

namespace qv {

// What the caller must show after a file operation.
struct StoreResult {
    bool Failed = false;       // true: nothing was loaded/saved/mixed
    std::string Message;       // the message box text for a failure ("Invalid QVF File", ...) or empty
    std::vector<std::string> Notices;  // non-fatal messages shown during the operation
    bool GeometryChanged = false;      // Columns/Rows/BiotSize changed: the window must be refitted
};

// The main window's placement recorded by the writer (0 when headless).
struct WindowInfo {
    int32_t Height = 0;
    int32_t Width = 0;
    bool Maximised = false;
};

inline constexpr int32_t HeaderBytes = 28;        // signature + six words
inline constexpr int32_t CellSectionOffset = 1024;
inline constexpr int32_t MaxFileSide = 2048;      // rows or columns a file may hold
inline constexpr int32_t MaxFileBiotSize = 20;

// Message texts of the file operations.
inline constexpr const char* MsgInvalidQvf = "Invalid QVF File";
inline constexpr const char* MsgTooBig = "Too Big to fit Screen";
inline constexpr const char* MsgBiotSizeReduced = "Biot Size reduced to fit Screen";
inline constexpr const char* MsgNoMemory = "Not Enough Memory !!";

// Encodes the present surface as a version-2 file image. Commits the pan
// first (a save goes on with the pan unmoved when that fails), refreshes
// WindowMaximised from the window and records path as LastSurfacePath.
std::vector<uint8_t> EncodeSurfaceFile(World& w, const std::string& path, const WindowInfo& window);

// Writes the surface to path through a temporary file in the same folder that
// is renamed over the target, so a failed save leaves the old file intact.
StoreResult SaveSurfaceFile(World& w, const std::string& path, const WindowInfo& window);

// Replaces the whole present surface by a file image. screenWidth <= 0 means
// no screen limit (headless use). label names the source in messages only.
StoreResult LoadSurfaceBytes(World& w, std::span<const uint8_t> bytes, int32_t screenWidth);

// Reads path and loads it with LoadSurfaceBytes. A file that cannot be opened
// fails without a message.
StoreResult LoadSurfaceFile(World& w, const std::string& path, int32_t screenWidth);

// Folds the display pan into the per-cell data and sets the pan to zero, so
// the cell shown at the top left becomes cell (0, 0). False when its scratch
// memory is missing ("Not Enough Memory !!"); then nothing has changed.
bool CommitPan(World& w);

// Splits version-1 combined words (BirthStamp * 16 + MutationRate) held in
// MutationRate; words of 15 or less are left as they are.
void UnpackBirthStamps(World& w);

// Reads a whole file into memory. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

// Writes bytes to a temporary file beside path, flushes it and renames it over
// path. Returns an empty string on success, else the reason.
std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace qv
