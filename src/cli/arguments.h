#pragma once
// Strict checks of the command line's numbers and sizes. A number is plain
// decimal digits, with no sign ("-0" and "+5" are not numbers) and no
// blanks, and within its option's range; anything else stops the program
// with one line that names the option and the range ("--steps must be
// between 1 and 2147483647") and exit code 2, before anything is read or
// written.
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace qv::cli {

// A mistake on the command line found by a command itself: it ends the
// program as the parser's own mistakes do, with message and exit code 2.
CLI::ParseError UsageError(const std::string& message);

// A whole number from lo to hi for the option (or positional) called name.
CLI::Validator Between(const std::string& name, int64_t lo, int64_t hi);

// An existing file, or "-" for standard input; a symbolic link loop is
// named as one.
CLI::Validator ExistingFileOrStandardInput();

// A text that is not empty ("--out must name a file").
CLI::Validator NamesAFile(const std::string& name);

// "COLUMN,ROW": two plain numbers that fit an int32 and one comma; a usage
// error naming option otherwise. Whether the cell lies on a surface is the
// caller's to check.
CLI::Validator CellPosition(const std::string& option);
void ParseCellPosition(const std::string& option, const std::string& text, int32_t& column, int32_t& row);

// "COLSxROWS" exactly: two plain numbers from 1 to 2048 and one 'x' or 'X'
// between them; otherwise stops the program as a wrong argument does.
void ParseSurfaceSize(const std::string& text, int32_t& columns, int32_t& rows);

}  // namespace qv::cli
