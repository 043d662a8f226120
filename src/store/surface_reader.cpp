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
            for (int i = 0; i < UsedGenomeWords; ++i) g[i] = i < im.RecordWords() ? im.RecordWord(k, i) : 0;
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

// After the cells are in: no output flags; a pregnant biot carries a copy of
// its own genome, an empty womb holds zeros.
void ResetOutputsAndEmbryos(World& w) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const int32_t s = w.SlotAt(c, r);
            w.OutputFlag[size_t(s)] = 0;
            uint32_t* embryo = w.EmbryoOf(s);
            if (w.Pregnancy[size_t(s)] > 0)
                CopyUsedWords(embryo, w.GenomeOf(s));
            else
                std::fill(embryo, embryo + UsedGenomeWords, 0u);
        }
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
void BringUpToDate(World& w) {
    w.PanColumns = 0;
    w.PanRows = 0;
    ApplySettings(w);
    const uint32_t* first = w.GenomeOf(w.SlotAt(0, 0));
    std::copy(first, first + UsedGenomeWords, w.SelectedGenome.begin());
    BuildBoostMap(w);
    NurseryUpdate(w);
    HormoneStatistics(w);
    EventStatistics(w);
}

}  // namespace

StoreResult LoadSurfaceBytes(World& w, std::span<const uint8_t> bytes, int32_t screenWidth) {
    StoreResult result;
    SurfaceImage im;
    const std::string refusal = ParseSurfaceImage(bytes, im);
    if (!refusal.empty())
        return result.Fail(refusal);
    const int32_t biotSize = FitBiotSize(im.Columns, im.BiotSize, screenWidth);
    if (biotSize == 0)
        return result.Fail(MsgTooBig);
    if (biotSize != im.BiotSize) result.Notices.push_back(MsgBiotSizeReduced);

    // Without arrays (a start-up whose allocation failed) the file's size is
    // allocated even when it equals the present one.
    const bool sameGeometry = im.Rows == w.Rows && im.Columns == w.Columns && biotSize == w.BiotSize &&
                              SurfaceArraysAllocated(w);
    StashedSurface old;
    if (!sameGeometry && !ReplaceSurfaceArrays(w, im.Columns, im.Rows, biotSize, old)) {
        result.Notices.clear();  // the size notice belongs to a load that does not happen
        return result.Fail(MsgNoMemory);
    }
    FreeStashedArrays(old);
    result.GeometryChanged = !sameGeometry;

    // Everything is checked: from here on the file replaces the surface.
    w.Settings.Version1File = im.Version1 ? 1 : 0;
    w.Clock = im.Clock;
    ApplyParameterBlock(w, DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes>(
                                                    im.Block.data(), ParameterBlockBytes),
                                                im.Version1));
    ReadCellData(w, im);
    ResetOutputsAndEmbryos(w);
    BringUpToDate(w);
    return result;
}

StoreResult LoadSurfaceFile(World& w, const std::string& path, int32_t screenWidth) {
    std::vector<uint8_t> bytes;
    if (!ReadSurfaceFileBytes(path, bytes)) return CannotOpenResult();
    return LoadSurfaceBytes(w, bytes, screenWidth);
}

}  // namespace qv
