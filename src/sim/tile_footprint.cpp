/*
 * Works out which cache lines cover a tile and its halo, and how many each call hands out. The
 * constructor places the cursor; Next in the header moves it down a column and calls NextColumn at
 * the end.
 */
#include "sim/tile_footprint.h"

#include <algorithm>

namespace qv {

TileFootprint::TileFootprint(const World& w, const Tile& t, uint32_t picks) {
    // Leaves columnsLeft_ at 0, so Done holds at once.
    if (!w.HasSurface() || t.Cells() <= 0) return;
    constexpr uint32_t RecordBytes = SlotRecordWords * sizeof(uint32_t);
    records_ = reinterpret_cast<const char*>(w.GenomeOf(0) - GenomeAt);
    columns_ = w.Columns;
    stride_ = w.Stride;
    firstRow_ = std::max(t.Row - 1, 0);
    const int32_t lastRow = std::min(t.Row + t.Rows, w.Rows - 1);
    linesPerColumn_ = uint32_t(lastRow - firstRow_ + 1) * RecordBytes / LineBytes;
    // Capped so that a narrow surface's columns are not asked for twice.
    columnsLeft_ = uint32_t(std::min(t.Columns + 2, w.Columns));
    // every line asked for by three quarters of the picks
    const uint32_t lines = columnsLeft_ * linesPerColumn_;
    // 100 picks give 75 asks; 1000 lines then take 14 an ask, rounded up.
    const uint32_t asks = std::max(picks - picks / 4, 1u);
    perAsk_ = (lines + asks - 1) / asks;
    columnIndex_ = (t.Column - 1 + w.Columns) % w.Columns;
    column_ = records_ + size_t(w.SlotAt(columnIndex_, firstRow_)) * RecordBytes;
}

void TileFootprint::NextColumn() {
    constexpr uint32_t RecordBytes = SlotRecordWords * sizeof(uint32_t);
    line_ = 0;
    if (--columnsLeft_ == 0) return;
    columnIndex_ = columnIndex_ + 1 == columns_ ? 0 : columnIndex_ + 1;
    column_ = records_ + (size_t(columnIndex_) * size_t(stride_) + size_t(firstRow_)) * RecordBytes;
}

}  // namespace qv
