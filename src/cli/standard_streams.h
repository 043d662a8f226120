#pragma once
// "-" as a file name: standard input for a surface to read, standard output
// for a surface, a picture or the statistics to write. Surfaces and
// pictures are binary: they are never written to a terminal or read from
// one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv::cli {

inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// All of standard input, at most limit bytes; throws Failure when it is a
// terminal, cannot be read, or holds more than limit.
std::vector<uint8_t> ReadStandardInput(uint64_t limit);

// Throws Failure, naming the option, when standard output is a terminal.
void RefuseBinaryToTerminal(const std::string& option);

// Writes bytes to standard output; throws Failure when it cannot.
void WriteStandardOutput(std::span<const uint8_t> bytes);

}  // namespace qv::cli
