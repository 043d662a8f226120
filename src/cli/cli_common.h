#pragma once
// Shared pieces of the quilvane-cli commands.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "sim/world.h"
#include "store/surface_view.h"

namespace qv::cli {

// An error that ends the program with one line on stderr and exit code 1.
inline CLI::RuntimeError Failure(const std::string& message) {
    return CLI::RuntimeError(message, 1);
}

// Says that standard output carries a file ("-" as --out or --stats): from
// then on what the commands report goes to standard error.
void ReserveStandardOutput();
// Where reports go: standard output, or standard error once it is reserved.
std::FILE* ReportStream();

// A notice or a failure beside the work (a file's trailing bytes ignored,
// statistics that failed), as one line on stderr, its control bytes
// escaped.
void ReportNotice(const std::string& notice);

// A fresh program state of the given size: MakeWorld's World, and the
// view's defaults in view, as the program has them before its first
// surface. Throws Failure when the memory is not there.
std::unique_ptr<World> FreshWorld(int32_t columns, int32_t rows, int32_t biotSize, SurfaceView& view);

// Loads a surface as the Load Entire command does (no screen limit) into a
// fresh program state and view; throws Failure with the refusal message.
// The reader's notices go to stderr.
std::unique_ptr<World> LoadWorld(const std::string& path, SurfaceView& view);

// The same from the file's bytes, already read; label names it in messages.
std::unique_ptr<World> LoadWorldFromBytes(const std::vector<uint8_t>& bytes, const std::string& label,
                                          SurfaceView& view);

// A surface file's bytes; throws Failure when it cannot be read.
std::vector<uint8_t> ReadSurfaceBytes(const std::string& path);

// Saves as the Save command does; throws Failure when it cannot.
void SaveWorld(World& w, SurfaceView& view, const std::string& path);

// The seed given on the command line, or the calendar time in seconds when
// none was (printed, so the run can be repeated).
uint32_t SeedOrTime(int64_t given);

// Living cells and the statistics printed by info and run.
struct SurfaceSummary {
    uint32_t Living = 0;
    uint32_t Pregnant = 0;
    double MeanEnergyPercent = 0.0;  // over the living cells, of 4095
    uint32_t ColourClassesOf10 = 0;  // classes holding at least 10 living cells
};
SurfaceSummary Summarise(const World& w);

}  // namespace qv::cli
