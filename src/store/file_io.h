#pragma once
// Whole-file reading and crash-safe replacing writes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

// Reads at most maxBytes of path into out. False when it cannot be opened or
// read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);

// Writes bytes to a temporary file beside path, flushes it to the disk and
// renames it over path, so the old file stays whole until the new one is.
// Returns an empty string on success, else the reason ("No space left on
// device"); the temporary file is removed on failure.
std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace qv
