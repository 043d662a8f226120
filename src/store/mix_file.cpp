#include "store/mix_file.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "sim/regulation.h"
#include "store/allocation.h"
#include "store/file_io.h"

namespace qv {

namespace {

inline constexpr uint32_t MaxLevel = 4095;

// Calls f(slot, k) for every cell of the mixed region, with k the file cell
// that lands there: the file's column 0 and row 0 at the region's first
// column and row 0.
template <typename F>
void ForEachMixedCell(const World& w, const SurfaceImage& im, bool quarter, F&& f) {
    const int32_t half = w.Columns / 2;
    const int32_t rows = quarter ? w.Rows / 2 : w.Rows;
    for (int32_t c = half + 1; c < w.Columns; ++c) {
        const size_t fileColumn = size_t((c - half - 1) % im.Columns);
        for (int32_t r = 0; r < rows; ++r) {
            const size_t k = fileColumn * size_t(im.Rows) + size_t(r % im.Rows);
            f(w.SlotAt(c, r), k);
        }
    }
}

void MixRecords(World& w, const SurfaceImage& im, bool quarter) {
    ForEachMixedCell(w, im, quarter, [&](int32_t s, size_t k) {
        uint32_t* g = w.GenomeOf(s);
        for (int i = 0; i < GenomeWords; ++i) g[i] = i < im.RecordWords() ? im.RecordWord(k, i) : 0;
    });
}

// After the arrays are in: each mixed-in cell settled as a read one is, and
// the birth stamps moved by the clock difference so every mixed-in biot keeps
// the age it had in the file.
void SettleMixedCells(World& w, const SurfaceImage& im, bool quarter) {
    const uint32_t delta = uint32_t(im.Clock) - uint32_t(w.Clock);  // wraps like the 32-bit clock
    ForEachMixedCell(w, im, quarter, [&](int32_t s, size_t) {
        SettleReadCell(w, s);
        w.BirthStamp[size_t(s)] -= delta;
    });
}

std::string MixNotesLine(bool quarter, int32_t clock) {
    char line[64];
    std::snprintf(line, sizeof line, "\r\nMix %sat T %d", quarter ? "Quarter " : "Half ", clock);
    return line;
}

}  // namespace

template <typename Array>
void MixCellArray(World& w, const Array& array, const SurfaceImage& image, int fileArray, bool quarter,
                  uint32_t maxValue) {
    using T = std::remove_reference_t<decltype(array[0])>;
    ForEachMixedCell(w, image, quarter, [&](int32_t s, size_t k) {
        array[size_t(s)] = T(std::min(image.ArrayWord(fileArray, k), maxValue));
    });
}

#define QV_MIX_INSTANCE(name, type) \
    template void MixCellArray(World&, const SlotField<type, SlotWord::name>&, const SurfaceImage&, int, bool, uint32_t);
QV_SLOT_FIELDS(QV_MIX_INSTANCE)
#undef QV_MIX_INSTANCE

StoreResult MixSurfaceBytes(World& w, SurfaceView& v, std::span<const uint8_t> bytes, bool quarter) {
    SurfaceImage im;
    StoreResult result = ParseSurfaceImage(bytes, im);
    if (result.Failed) return result;
    if (!w.HasSurface())
        return result.Fail(MsgNoMemory);
    // The file's parameter block is skipped: none of its values is taken.
    v.Settings.Version1File = im.Version1 ? 1 : 0;
    MixRecords(w, im, quarter);
    MixCellArray(w, w.Energy, im, FileEnergy, quarter, MaxLevel);
    MixCellArray(w, w.Hormone, im, FileHormone, quarter, MaxLevel);
    MixCellArray(w, w.Alive, im, FileAlive, quarter);
    MixCellArray(w, w.MutationRate, im, FileMutationRate, quarter);
    if (im.Version1)
        UnpackBirthStamps(w);  // cells outside the region hold rates of 15 or less
    else
        MixCellArray(w, w.BirthStamp, im, FileBirthStamp, quarter);
    MixCellArray(w, w.Pregnancy, im, im.PregnancyArray(), quarter);
    MixCellArray(w, w.BoostMap, im, im.BoostMapArray(), quarter);
    SettleMixedCells(w, im, quarter);
    v.PanColumns = 0;
    v.PanRows = 0;
    RebuildTaxTable(w);
    v.Settings.SurfaceNotes += MixNotesLine(quarter, w.Clock);
    return result;
}

StoreResult MixSurfaceFile(World& w, SurfaceView& v, const std::string& path, bool quarter) {
    std::vector<uint8_t> bytes;
    const StoreResult read = ReadSurfaceFile(path, bytes);
    if (read.Failed) return read;
    return AfterNoticesOf(read, NamingTheFile(MixSurfaceBytes(w, v, bytes, quarter), path));
}

}  // namespace qv
