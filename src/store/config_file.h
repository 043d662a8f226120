#pragma once
// The configuration file "TEMP20.QVC": the settings of the last run, written
// at shutdown into the working folder and read once at the first activation.
// It is a 28-byte header (signature "QVDH", Rows, Columns, BiotSize, window
// height and width, Clock) followed by a version-2 parameter block.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/world.h"
#include "store/surface_file.h"

namespace qv {

inline constexpr const char* ConfigFileName = "TEMP20.QVC";
inline constexpr size_t ConfigFileBytes = 1024;
inline constexpr char ConfigTag = 'D';  // byte 2 of the signature "QVDH"

// The file image: the geometry and clock of w, then the parameters of w
// and the pan and settings of v. The pan offsets go into the block as they
// stand, and WindowMaximised and LastSurfacePath as the last save, load or
// read left them.
std::vector<uint8_t> EncodeConfigFile(const World& w, const SurfaceView& v, int32_t windowHeight,
                                      int32_t windowWidth);

// Writes folder/TEMP20.QVC through a temporary file renamed over it, so a
// failed write leaves the older file whole. An empty folder means the
// current directory.
StoreResult WriteConfigFile(const World& w, const SurfaceView& v, const std::string& folder,
                            int32_t windowHeight, int32_t windowWidth);

// The start-up read of a file image: byte 2 must be ConfigTag; the six header words
// are skipped and the block is read in the version-2 layout whatever
// Version1File holds; then the tax table and the boost map are rebuilt. An
// image too short to hold the block is refused like a wrong signature, with
// "Invalid File" and nothing changed.
StoreResult ReadConfigBytes(World& w, SurfaceView& v, std::span<const uint8_t> bytes);

// Reads path with ReadConfigBytes. A file that cannot be opened (a first
// run) fails with CannotOpen and no message.
StoreResult ReadConfigFile(World& w, SurfaceView& v, const std::string& path);

}  // namespace qv
