/*
 * Moves surfaces between files or the standard streams and a World, and decides where the
 * commands' messages go. Loading reads all bytes first, then decodes them into a fresh world;
 * refusals are thrown as Failure, while notices are printed and the work goes on. One flag shared
 * by the whole program steers the reports, so ReserveStandardOutput must be called before the
 * first of them.
 */
#include "cli/cli_common.h"

#include <array>
#include <ctime>
#include <cstdio>

#include "cli/standard_streams.h"
#include "sim/colour.h"
#include "sim/parameters.h"
#include "sim/surface_statistics.h"
#include "store/messages.h"
#include "store/printable_text.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv::cli {

std::unique_ptr<World> FreshWorld(int32_t columns, int32_t rows, int32_t biotSize, SurfaceView& view) {
    MadeWorld made = MakeWorld(columns, rows, biotSize);
    if (made.Result.Failed) throw Failure(made.Result.MessageWithDetail());
    ApplyDefaultView(view, made.World->P);
    return std::move(made.World);
}

namespace {
// Set once and not cleared again.
bool standardOutputCarriesData = false;
}  // namespace

void ReserveStandardOutput() { standardOutputCarriesData = true; }

std::FILE* ReportStream() { return standardOutputCarriesData ? stderr : stdout; }

void ReportNotice(const std::string& notice) { std::fprintf(stderr, "quilvane-cli: %s\n", Printable(notice).c_str()); }

std::vector<uint8_t> ReadSurfaceBytes(const std::string& path) {
    // No valid file is longer than the largest surface a header may promise;
    // what standard input holds is checked as a file's bytes are.
    if (IsStandardStream(path)) return ReadStandardInput(SurfaceFileBytes(MaxFileSide, MaxFileSide, false));
    std::vector<uint8_t> bytes;
    const StoreResult read = ReadSurfaceFile(path, bytes);
    // A failure without a message has at most a detail, so this case comes before the general one
    // and falls back on the path.
    if (read.Failed && read.Message.empty()) throw Failure(read.Detail.empty() ? path + ": cannot be opened" : read.Detail);
    if (read.Failed) throw Failure(read.MessageWithDetail());
    for (const std::string& notice : read.Notices) ReportNotice(notice);
    return bytes;
}

std::unique_ptr<World> LoadWorldFromBytes(const std::vector<uint8_t>& bytes, const std::string& label,
                                          SurfaceView& view) {
    // The caller's view is reset here, before the bytes are checked: after a throw it no longer
    // holds what it did, and the new world is freed.
    auto w = FreshWorld(177, 113, 4, view);
    const StoreResult result = LoadSurfaceBytes(*w, view, bytes, 0);
    if (result.Failed)
        throw Failure(result.Message + ": " + label + (result.Detail.empty() ? "" : ": " + result.Detail));
    for (const std::string& notice : result.Notices) ReportNotice(label + ": " + notice);
    return w;
}

std::unique_ptr<World> LoadWorld(const std::string& path, SurfaceView& view) {
    return LoadWorldFromBytes(ReadSurfaceBytes(path), path, view);
}

void SaveWorld(World& w, SurfaceView& view, const std::string& path) {
    if (IsStandardStream(path)) {
        // Must precede the encoding, which reads both the world and the view.
        if (const StoreResult pan = CommitPan(w, view); pan.Failed) throw Failure(pan.Message);
        WriteStandardOutput(EncodeSurfaceImage(w, view, WindowInfo{}));
        return;
    }
    const StoreResult result = SaveSurfaceFile(w, view, path, WindowInfo{});
    if (result.Failed) throw Failure((path.empty() ? "(no file name)" : path) + ": " + result.Message);
}

// Any negative number means no seed was given; 0 is a seed like others. The printed line goes to
// the report stream, so it cannot mix with data on standard output.
uint32_t SeedOrTime(int64_t given) {
    if (given >= 0) return uint32_t(given);
    const uint32_t seed = uint32_t(std::time(nullptr));
    std::fprintf(ReportStream(), "seed %u\n", seed);
    return seed;
}

SurfaceSummary Summarise(const World& w) {
    const StepStatistics t = TakeStatistics(w);
    // Filled by position: the order must match SurfaceSummary's fields.
    return SurfaceSummary{t.Living, t.Pregnant, t.MeanEnergyPercent, t.ColourClassesOf10};
}

}  // namespace qv::cli
