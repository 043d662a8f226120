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

// The file image. The pan offsets go into the block as they stand, and
// WindowMaximised and LastSurfacePath as the last save, load or read left
// them.
std::vector<uint8_t> EncodeConfigFile(const World& w, int32_t windowHeight, int32_t windowWidth);

// Writes folder/TEMP20.QVC through a temporary file renamed over it, so a
// failed write leaves the older file whole. An empty folder means the
// current directory.
StoreResult WriteConfigFile(const World& w, const std::string& folder, int32_t windowHeight,
                            int32_t windowWidth);

enum class ConfigStatus {
    Read,     // the block is in force
    Missing,  // no file: a first run
    Invalid,  // "Invalid File": nothing changed
};

struct ConfigReadResult {
    ConfigStatus Status = ConfigStatus::Missing;
    std::string Message;  // "Invalid File" when Status is Invalid
};

// The start-up read of a file image: byte 2 must be ConfigTag; the six header words
// are skipped and the block is read in the version-2 layout whatever
// Version1File holds; then the tax table and the boost map are rebuilt. An
// image too short to hold the block is refused like a wrong signature.
ConfigReadResult ReadConfigBytes(World& w, std::span<const uint8_t> bytes);

// Reads path with ReadConfigBytes; a file that cannot be opened is Missing.
ConfigReadResult ReadConfigFile(World& w, const std::string& path);

}  // namespace qv
