#include "store/resize.h"

#include "store/allocation.h"

namespace qv {

int ResizePresetForColumns(int32_t columns) {
    for (int item = 0; item < ResizePresetCount; ++item)
        if (ResizePreset[size_t(item)].Columns == columns && columns != 0) return item;
    return 0;
}

namespace {

template <typename T>
void TileArray(const World& w, std::vector<T>& to, const std::vector<T>& from, const StashedSurface& old) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const int32_t source = ((c % old.OldColumns) << old.OldRowShift) + r % old.OldRows;
            to[size_t(w.SlotAt(c, r))] = from[size_t(source)];
        }
}

void TileGenomes(const World& w, std::vector<uint32_t>& to, const std::vector<uint32_t>& from,
                 const StashedSurface& old) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const int32_t source = ((c % old.OldColumns) << old.OldRowShift) + r % old.OldRows;
            CopyUsedWords(&to[size_t(w.SlotAt(c, r)) * GenomeWords], &from[size_t(source) * GenomeWords]);
        }
}

}  // namespace

void TileOldSurface(World& w, const StashedSurface& old) {
    TileGenomes(w, w.Genome, old.Genome, old);
    TileGenomes(w, w.EmbryoGenome, old.EmbryoGenome, old);
    TileArray(w, w.Energy, old.Energy, old);
    TileArray(w, w.Hormone, old.Hormone, old);
    TileArray(w, w.MutationRate, old.MutationRate, old);
    TileArray(w, w.BirthStamp, old.BirthStamp, old);
    TileArray(w, w.EventCode, old.EventCode, old);
    TileArray(w, w.Pregnancy, old.Pregnancy, old);
    TileArray(w, w.Alive, old.Alive, old);
    TileArray(w, w.OutputFlag, old.OutputFlag, old);
    TileArray(w, w.BoostMap, old.BoostMap, old);
}

StoreResult ResizeSurface(World& w, SurfaceView& v, int item, int32_t screenWidth) {
    StoreResult result;
    if (!SurfaceArraysAllocated(w)) return result.Fail(MsgNoMemory);  // nothing to keep
    if (const StoreResult pan = CommitPan(w, v); pan.Failed) result.Notices.push_back(pan.Message);
    int32_t columns = w.Columns, rows = w.Rows, biotSize = w.BiotSize;
    if (item >= 0 && item < ResizePresetCount && ResizePreset[size_t(item)].Columns != 0) {
        columns = ResizePreset[size_t(item)].Columns;
        rows = ResizePreset[size_t(item)].Rows;
        biotSize = ResizePreset[size_t(item)].BiotSize;
    }
    if (screenWidth > 0 && uint32_t(screenWidth) < uint32_t(columns) * uint32_t(biotSize)) {
        biotSize = int32_t(uint32_t(screenWidth) / uint32_t(columns));
        if (biotSize == 0)
            return result.Fail(MsgTooBig);
        result.Notices.push_back(MsgBiotSizeReduced);
    }
    const bool changed = columns != w.Columns || rows != w.Rows || biotSize != w.BiotSize;
    StashedSurface old;
    if (!ReplaceSurfaceArrays(w, columns, rows, biotSize, old))
        return result.Fail(MsgNoMemory);
    TileOldSurface(w, old);
    FreeStashedArrays(old);
    result.GeometryChanged = changed;
    return result;
}

}  // namespace qv
