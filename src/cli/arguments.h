#pragma once
// Strict checks of the command line's numbers and sizes. A number is plain
// decimal digits (a leading minus allowed), with no blanks or plus sign, and
// within its option's range; anything else stops the program with one line
// that names the option and the range ("--steps must be between 1 and
// 2147483647"), before anything is read or written.
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace qv::cli {

// A whole number from lo to hi for the option (or positional) called name.
CLI::Validator Between(const std::string& name, int64_t lo, int64_t hi);

// An existing file, or "-" for standard input.
CLI::Validator ExistingFileOrStandardInput();

// A text that is not empty ("--out must name a file").
CLI::Validator NamesAFile(const std::string& name);

// "COLSxROWS" exactly: two plain numbers from 1 to 2048 and one 'x' or 'X'
// between them; otherwise stops the program as a wrong argument does.
void ParseSurfaceSize(const std::string& text, int32_t& columns, int32_t& rows);

}  // namespace qv::cli
