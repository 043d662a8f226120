// Feeds arbitrary bytes to the readers of the store: against a small
// present surface the whole-file surface reader, the mixing reader and the
// configuration reader, and on their own the statistics CSV reader. A refused input must leave the World and its view
// exactly as they were; an accepted one must leave energies and hormones in range, and a
// loaded surface must read back the same after being written again. The
// CSV reader must say why it refuses, and what it accepts must read back
// the same once written again. The history reader must serve or refuse any
// bytes, and the run-state decoder must refuse with a reason or give a
// World whose levels are in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "store/config_file.h"
#include "store/history_replay.h"
#include "store/mix_file.h"
#include "store/statistics_csv.h"
#include "store/surface_file.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace {

using qv::SurfaceView;
using qv::World;

const World& PresentWorld() {
    static const World base = [] {
        World w = qv::testing::MakeMarkedWorld(8, 8);
        w.Clock = 1234;
        return w;
    }();
    return base;
}

const SurfaceView& PresentView() {
    static const SurfaceView base = [] {
        SurfaceView v;
        qv::ApplyDefaultView(v, PresentWorld().P);
        v.PanColumns = 3;
        v.Settings.SurfaceNotes = "present";
        return v;
    }();
    return base;
}

[[noreturn]] void Fail(const char* reader, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", reader, what.c_str());
    std::abort();
}

void ExpectUnchanged(const char* reader, const World& w, const SurfaceView& v) {
    const std::string difference = qv::testing::FirstDifference(w, v, PresentWorld(), PresentView());
    if (!difference.empty()) Fail(reader, "refused input changed " + difference);
}

void ExpectLevelsInRange(const char* reader, const World& w) {
    if (!w.HasSurface())
        Fail(reader, "arrays do not match the geometry");
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t s = size_t(w.SlotAt(c, r));
            if (w.Energy[s] > 4095 || w.Hormone[s] > 4095) Fail(reader, "energy or hormone out of range");
        }
}

// Writing a loaded surface and loading it again gives the same World, apart
// from what the version-2 writer cannot carry (the version flag and the part
// of a version-1 path beyond the version-2 field) and the Fight Limit, which
// every load moves once more by its regulation step.
void ExpectReloadsTheSame(const World& loaded, const SurfaceView& loadedView) {
    World written = loaded;
    SurfaceView writtenView = loadedView;
    const std::vector<uint8_t> image = qv::EncodeSurfaceImage(written, writtenView, {});
    World again = PresentWorld();
    SurfaceView againView = PresentView();
    const qv::StoreResult r = qv::LoadSurfaceBytes(again, againView, image, 0);
    if (r.Failed) Fail("reload", "written surface refused: " + r.Message);
    writtenView.Settings.Version1File = 0;
    writtenView.Settings.LastSurfacePath.resize(
        std::min<size_t>(writtenView.Settings.LastSurfacePath.size(), 292));
    written.P.FightLimitSq = again.P.FightLimitSq;
    const std::string difference = qv::testing::FirstDifference(again, againView, written, writtenView);
    if (!difference.empty()) Fail("reload", "differs in " + difference);
}

void FuzzSurfaceReader(std::span<const uint8_t> bytes) {
    World w = PresentWorld();
    SurfaceView v = PresentView();
    const int32_t screenWidth = bytes.size() % 2 == 0 ? 64 : 0;
    const qv::StoreResult r = qv::LoadSurfaceBytes(w, v, bytes, screenWidth);
    if (r.Failed) {
        if (r.Message.empty()) Fail("load", "refused without a message");
        ExpectUnchanged("load", w, v);
        return;
    }
    ExpectLevelsInRange("load", w);
    ExpectReloadsTheSame(w, v);
}

void FuzzMixReader(std::span<const uint8_t> bytes) {
    World w = PresentWorld();
    SurfaceView v = PresentView();
    const qv::StoreResult r = qv::MixSurfaceBytes(w, v, bytes, bytes.size() % 3 == 0);
    if (r.Failed) {
        ExpectUnchanged("mix", w, v);
        return;
    }
    if (w.Columns != 8 || w.Rows != 8 || w.Clock != 1234) Fail("mix", "size or clock changed");
    ExpectLevelsInRange("mix", w);
}

void FuzzConfigReader(std::span<const uint8_t> bytes) {
    World w = PresentWorld();
    SurfaceView v = PresentView();
    const qv::StoreResult r = qv::ReadConfigBytes(w, v, bytes);
    if (r.Failed) ExpectUnchanged("config", w, v);
}

// The bytes in two pieces, cut where the first byte says, so that lines
// broken across pieces are tried as well.
qv::StoreResult ParseStatistics(std::span<const uint8_t> bytes, qv::StatisticsCsv& csv) {
    qv::StatisticsCsvParser parser(csv);
    const size_t cut = bytes.empty() ? 0 : size_t(bytes[0]) * bytes.size() / 256;
    if (parser.Feed(bytes.first(cut))) parser.Feed(bytes.subspan(cut));
    return parser.Finish();
}

void FuzzStatisticsReader(std::span<const uint8_t> bytes) {
    qv::StatisticsCsv csv;
    const qv::StoreResult r = ParseStatistics(bytes, csv);
    if (r.Failed) {
        if (r.Message.empty() || r.Detail.empty()) Fail("statistics", "refused without saying why");
        return;
    }
    if (csv.History.Points().size() > qv::StatisticsHistory::MaxPoints) Fail("statistics", "history beyond its bound");
    std::string again = qv::StatisticsCsvHeader();
    for (const qv::StepStatistics& s : csv.History.Points()) again += qv::StatisticsCsvRow(s);
    qv::StatisticsCsv reread;
    if (ParseStatistics({reinterpret_cast<const uint8_t*>(again.data()), again.size()}, reread).Failed)
        Fail("statistics", "rows written again refused");
    if (reread.History.Points().size() != csv.History.Points().size()) Fail("statistics", "rows lost on reading again");
}

void FuzzRunState(std::span<const uint8_t> bytes) {
    qv::RunState state;
    const qv::StoreResult r = qv::DecodeRunState(bytes, state);
    if (r.Failed) {
        if (r.Message.empty() || state.W) Fail("run state", "refused without a message, or with a World");
        return;
    }
    ExpectLevelsInRange("run state", *state.W);
}

void FuzzHistoryReader(std::span<const uint8_t> bytes) {
    qv::HistoryScan scan;
    if (qv::ScanHistory(bytes, scan).Failed) return;
    qv::RunHistory history;
    if (qv::RunHistory::FromScan(scan, history).Failed) return;
    for (const qv::Segment& s : history.Segments())
        for (const qv::Keyframe& k : s.Keyframes) {
            // A promise of more than a small surface's state is left to the
            // unpacking's own memory check, beyond the fuzzer's limit.
            if (k.RawBytes > (uint64_t(64) << 20)) continue;
            qv::RunState state;
            if (!qv::UnpackKeyframe(k, state).Failed) ExpectLevelsInRange("history", *state.W);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    FuzzSurfaceReader(bytes);
    FuzzMixReader(bytes);
    FuzzConfigReader(bytes);
    FuzzStatisticsReader(bytes);
    FuzzRunState(bytes);
    FuzzHistoryReader(bytes);
    return 0;
}
