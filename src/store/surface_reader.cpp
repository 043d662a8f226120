#include <algorithm>
#include <type_traits>

#include "sim/parameters.h"
#include "sim/regulation.h"
#include "store/allocation.h"
#include "store/file_io.h"
#include "store/parameter_block.h"
#include "store/surface_file.h"
#include "store/surface_image.h"
#include "store/surface_stash.h"

namespace qv {

namespace {

inline constexpr uint32_t MaxLevel = 4095;  // energies and hormones index 4096-entry tables

// The biot size that fits the screen's width, or 0 when not even one pixel
// per cell does. Only the width is tested.
int32_t FitBiotSize(int32_t columns, int32_t biotSize, int32_t screenWidth) {
    if (screenWidth <= 0) return biotSize;
    if (uint32_t(screenWidth) >= uint32_t(columns) * uint32_t(biotSize)) return biotSize;
    return int32_t(uint32_t(screenWidth) / uint32_t(columns));
}

void ReadCells(World& w, const SurfaceImage& im) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t k = size_t(c) * size_t(w.Rows) + size_t(r);
            uint32_t* g = w.GenomeOf(w.SlotAt(c, r));
            // Version 1 stores words 0 to 30; words 31 to 34 read as zero.
            for (int i = 0; i < GenomeWords; ++i) g[i] = i < im.RecordWords() ? im.RecordWord(k, i) : 0;
        }
}

template <typename Array>
void ReadArray(World& w, const SurfaceImage& im, int fileArray, const Array& array, uint32_t maxValue) {
    using T = std::remove_reference_t<decltype(array[0])>;
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const size_t k = size_t(c) * size_t(w.Rows) + size_t(r);
            array[size_t(w.SlotAt(c, r))] = T(std::min(im.ArrayWord(fileArray, k), maxValue));
        }
}

void ResetOutputsAndEmbryos(World& w) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) SettleReadCell(w, w.SlotAt(c, r));
}

void ReadCellData(World& w, const SurfaceImage& im) {
    constexpr uint32_t any = ~0u;
    ReadCells(w, im);
    ReadArray(w, im, FileEnergy, w.Energy, MaxLevel);
    ReadArray(w, im, FileHormone, w.Hormone, MaxLevel);
    ReadArray(w, im, FileAlive, w.Alive, any);
    ReadArray(w, im, FileMutationRate, w.MutationRate, any);
    if (im.Version1)
        UnpackBirthStamps(w);
    else
        ReadArray(w, im, FileBirthStamp, w.BirthStamp, any);
    ReadArray(w, im, im.PregnancyArray(), w.Pregnancy, any);
    ReadArray(w, im, im.BoostMapArray(), w.BoostMap, any);
}

// Brings the rest of the World up to date after the cells are in, in this order
// (BuildBoostMap replaces the boost values just read).
void BringUpToDate(World& w, SurfaceView& v) {
    v.PanColumns = 0;
    v.PanRows = 0;
    ApplySettings(w);
    FollowLifespan(v, w.P);
    const uint32_t* first = w.GenomeOf(w.SlotAt(0, 0));
    std::copy(first, first + GenomeWords, v.SelectedGenome.begin());
    BuildBoostMap(w);
    NurseryUpdate(w);
    HormoneStatistics(w);
    EventStatistics(w);
}

}  // namespace

StoreResult LoadSurfaceBytes(World& w, SurfaceView& v, std::span<const uint8_t> bytes, int32_t screenWidth) {
    SurfaceImage im;
    StoreResult result = ParseSurfaceImage(bytes, im);
    if (result.Failed) return result;
    const int32_t biotSize = FitBiotSize(im.Columns, im.BiotSize, screenWidth);
    if (biotSize == 0)
        return result.Fail(MsgTooBig, std::to_string(im.Columns) + " columns do not fit a screen " +
                                          std::to_string(screenWidth) + " pixels wide");
    if (biotSize != im.BiotSize) result.Notices.push_back(MsgBiotSizeReduced);

    // Without arrays (a start-up whose allocation failed) the file's size is
    // allocated even when it equals the present one.
    const bool sameGeometry = im.Rows == w.Rows && im.Columns == w.Columns && biotSize == w.BiotSize &&
                              w.HasSurface();
    StashedSurface old;
    if (!sameGeometry && !ReplaceSurfaceArrays(w, im.Columns, im.Rows, biotSize, old)) {
        result.Notices.clear();  // the size notice belongs to a load that does not happen
        return result.Fail(MsgNoMemory, "no memory for " + std::to_string(im.Columns) + " x " +
                                            std::to_string(im.Rows) + " cells");
    }
    FreeStashedArrays(old);
    result.GeometryChanged = !sameGeometry;

    // Everything is checked: from here on the file replaces the surface.
    v.Settings.Version1File = im.Version1 ? 1 : 0;
    w.Clock = im.Clock;
    ApplyParameterBlock(w, v, DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes>(
                                                    im.Block.data(), ParameterBlockBytes),
                                                im.Version1));
    ReadCellData(w, im);
    ResetOutputsAndEmbryos(w);
    BringUpToDate(w, v);
    return result;
}

StoreResult LoadSurfaceFile(World& w, SurfaceView& v, const std::string& path, int32_t screenWidth) {
    std::vector<uint8_t> bytes;
    const StoreResult read = ReadSurfaceFile(path, bytes);
    if (read.Failed) return read;
    return AfterNoticesOf(read, NamingTheFile(LoadSurfaceBytes(w, v, bytes, screenWidth), path));
}

}  // namespace qv
