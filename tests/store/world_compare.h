#pragma once
// Compares two Worlds field by field (the geometry, the clock, every
// per-cell array, the parameters and the derived values), and two views
// (the pan, the mask, the selected genome and the stored settings). Used by
// the tests and the fuzz target to show that a refused file changed nothing.
#include <string>
#include <vector>

#include "sim/world.h"
#include "store/byte_buffer.h"
#include "store/parameter_block.h"
#include "store/surface_view.h"

namespace qv::testing {

// The parameters and stored settings as the block encodes them (every
// parameter has a place in the block), plus the pan it carries.
inline std::vector<uint8_t> BlockBytes(const World& w, const SurfaceView& v = SurfaceView{}) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    WriteParameterBlock(w, v, out);
    return bytes;
}

// "" when a and b agree, else the name of the first field that differs.
inline std::string FirstDifference(const World& a, const World& b) {
#define QV_SAME(field) \
    if (!(a.field == b.field)) return #field;
    QV_SAME(Columns) QV_SAME(Rows) QV_SAME(BiotSize) QV_SAME(RowShift) QV_SAME(Stride) QV_SAME(RowMask)
    QV_SAME(LastRow) QV_SAME(LastColumnBase) QV_SAME(CellCount) QV_SAME(SlotCount) QV_SAME(Clock)
    if (const char* array = FirstDifferentCellArray(a, b)) return array;
    QV_SAME(D.EnergyTaxNow) QV_SAME(D.NurseryMoveCost) QV_SAME(D.ViscosityMoveCost) QV_SAME(D.NurseryBoostNow)
    QV_SAME(D.HormoneSpread) QV_SAME(D.HDiff) QV_SAME(D.Congestion) QV_SAME(D.ColourDrift)
    QV_SAME(D.KillRadiusSq) QV_SAME(D.SpvrNow) QV_SAME(D.TotalEnergy) QV_SAME(D.TotalHormone)
    QV_SAME(TaxTable)
    QV_SAME(MainRandom.Low) QV_SAME(MainRandom.High) QV_SAME(WorkerRandom.Low) QV_SAME(WorkerRandom.High)
#undef QV_SAME
    if (BlockBytes(a) != BlockBytes(b)) return "parameters";
    return {};
}

// "" when the views agree, else the name of the first field that differs.
inline std::string FirstDifference(const SurfaceView& a, const SurfaceView& b) {
#define QV_SAME(field) \
    if (!(a.field == b.field)) return "view " #field;
    QV_SAME(SelectedGenome) QV_SAME(PanColumns) QV_SAME(PanRows) QV_SAME(DisplayLifespan)
    QV_SAME(MaskThreshold) QV_SAME(MaskAliensInly)
    QV_SAME(Settings.DisplayInterval) QV_SAME(Settings.ContinueLast) QV_SAME(Settings.Animate)
    QV_SAME(Settings.WindowMaximised) QV_SAME(Settings.SurfaceReady) QV_SAME(Settings.Version1File)
    QV_SAME(Settings.LastSurfacePath) QV_SAME(Settings.SurfaceNotes)
#undef QV_SAME
    return {};
}

// Both at once: the World first, then the view.
inline std::string FirstDifference(const World& a, const SurfaceView& av, const World& b, const SurfaceView& bv) {
    const std::string world = FirstDifference(a, b);
    return world.empty() ? FirstDifference(av, bv) : world;
}

}  // namespace qv::testing
