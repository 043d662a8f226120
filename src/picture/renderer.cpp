#include "picture/renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "picture/cell_look.h"
#include "picture/surface_pixels.h"
#include "sim/arith.h"
#include "sim/regulation.h"
#include "sim/world.h"

namespace qv {

namespace {

using detail::LookContext;

void Count(DisplayHistogram& h, uint32_t value, uint64_t added) {
    ++h.Counts[value];
    ++h.Count;
    h.Total += added;
}

// Whether the mode (or the mask) reads genome words of every cell.
template <int Mode>
constexpr bool ReadsGenome() {
    return Mode == ModeSpecies || Mode == ModeRelated || Mode == ModeGender || Mode == ModeExtra;
}

// How far ahead the genome of a later cell is requested. Slot records lie
// 192 bytes apart, 21 to a page; asking ahead keeps the next pages on the way
// while the present cells are drawn.
constexpr int32_t GenomePrefetchDistance = 32;

// Histogram counters of one redraw, kept apart from DisplaySettings so that
// they stay local, and split four ways by row: neighbouring cells often
// share a value, and one counter would make each cell wait for the last.
struct LocalHistogram {
    static constexpr int Ways = 4;
    std::array<uint32_t, Ways * PaletteSize> Counts{};
    uint64_t AgeTotal = 0;

    void Add(int32_t row, uint32_t value) { ++Counts[size_t(row & (Ways - 1)) * PaletteSize + value]; }

    void MergeInto(DisplayHistogram& h, bool ageMode) const {
        uint64_t total = 0;
        for (int v = 0; v < PaletteSize; ++v) {
            uint32_t n = 0;
            for (int way = 0; way < Ways; ++way) n += Counts[size_t(way) * PaletteSize + size_t(v)];
            h.Counts[size_t(v)] += n;
            h.Count += n;
            total += uint64_t(n) * uint64_t(v);
        }
        h.Total += ageMode ? AgeTotal : total;
    }
};

// Counts and paints the real cells of columns first..last-1 in one display
// mode. Screen rows are stepped with the slot, so no division is made per cell.
template <int Mode>
uint32_t DrawColumns(const World& w, const DisplaySettings& s, int32_t* shownColours,
                     const detail::SurfacePixels& pixels, int32_t first, int32_t last, LocalHistogram& histogram) {
    const LookContext c(w, s);
    const bool prefetchGenomes = ReadsGenome<Mode>() || s.MaskOn;
    const int32_t lastSlot = w.SlotCount - 1;
    const int32_t rows = w.Rows;
    const int32_t panRows = NonNegativeRemainder(s.View.PanRows, rows);
    uint32_t painted = 0;
    for (int32_t column = first; column < last; ++column) {
        const int32_t x = NonNegativeRemainder(int64_t(column) + s.View.PanColumns, w.Columns);
        const int32_t base = w.SlotAt(column, 0);
        int32_t y = panRows;
        for (int32_t row = 0; row < rows; ++row) {
            const int32_t slot = base + row;
            if (prefetchGenomes)
                __builtin_prefetch(w.GenomeOf(std::min(slot + GenomePrefetchDistance, lastSlot)));
            uint32_t colour = 0;
            if (!detail::Hidden<Mode>(c, slot)) {
                const CellLook look = detail::Look<Mode>(c, slot);
                histogram.Add(row, look.Value);
                if constexpr (Mode == ModeAge) histogram.AgeTotal += detail::AgeOf(w, slot);
                colour = look.Colour;
            }
            int32_t& shown = shownColours[slot];
            if (shown != int32_t(colour)) {
                shown = int32_t(colour);
                pixels.Paint(x, y, PixelOf(colour));
                ++painted;
            }
            if (++y == rows) y = 0;
        }
    }
    return painted;
}

// Below this many cells one thread draws the whole surface; above it the
// columns are shared out in bands, because a large surface is limited by
// how fast one core can fetch its cells from memory. Each band touches its
// own slots and its own pixels, and the counts are added up afterwards, so
// the result is the same as drawing column by column.
constexpr int32_t CellsPerBand = 131072;
constexpr unsigned MaxBands = 8;

unsigned BandCount(const World& w) {
    const unsigned wanted = unsigned(std::max(1, w.CellCount / CellsPerBand));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({wanted, cores, MaxBands, unsigned(w.Columns)});
}

// Joins its threads on leaving the scope, as std::jthread would (the
// WebAssembly build's standard library has no std::jthread).
struct BandHelpers {
    std::vector<std::thread> Threads;
    ~BandHelpers() {
        for (std::thread& t : Threads) t.join();
    }
};

template <int Mode>
uint32_t DrawAllCells(const World& w, DisplaySettings& s, const PixelBuffer& surface) {
    const detail::SurfacePixels pixels(surface, w.BiotSize);
    const unsigned bands = BandCount(w);
    std::vector<LocalHistogram> histograms(bands);
    std::vector<uint32_t> painted(bands, 0);
    auto drawBand = [&](unsigned band) {
        const int32_t first = int32_t(int64_t(w.Columns) * band / bands);
        const int32_t last = int32_t(int64_t(w.Columns) * (band + 1) / bands);
        painted[band] = DrawColumns<Mode>(w, s, s.Shown.Colour.data(), pixels, first, last, histograms[band]);
    };
    {
        BandHelpers helpers;
        helpers.Threads.reserve(bands - 1);
        for (unsigned band = 1; band < bands; ++band) helpers.Threads.emplace_back(drawBand, band);
        drawBand(0);
    }
    uint32_t total = 0;
    for (unsigned band = 0; band < bands; ++band) {
        histograms[band].MergeInto(s.Histogram, Mode == ModeAge);
        total += painted[band];
    }
    return total;
}

template <int... Modes>
uint32_t DrawAllCellsIn(int mode, const World& w, DisplaySettings& s, const PixelBuffer& surface,
                        std::integer_sequence<int, Modes...>) {
    uint32_t painted = 0;
    (void)((mode == Modes ? (painted = DrawAllCells<Modes>(w, s, surface), true) : false) || ...);
    return painted;
}

template <int... Modes>
CellLook LookIn(int mode, const LookContext& c, int32_t slot, std::integer_sequence<int, Modes...>) {
    CellLook look;
    (void)((mode == Modes ? (look = detail::Look<Modes>(c, slot), true) : false) || ...);
    return look;
}

template <int... Modes>
bool HiddenIn(int mode, const LookContext& c, int32_t slot, std::integer_sequence<int, Modes...>) {
    bool hidden = false;
    (void)((mode == Modes ? (hidden = detail::Hidden<Modes>(c, slot), true) : false) || ...);
    return hidden;
}

// Modes 0..12 except 11 ("Biots"), which never reaches a cell.
using CellModes = std::integer_sequence<int, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12>;

bool CellMode(int mode) { return mode >= 0 && mode < DisplayModeCount && mode != ModeBiots; }

}  // namespace

bool CanPaint(const World& w, const DisplaySettings& s) { return !s.Minimised && w.HasSurface() && w.BiotSize > 0; }

int32_t SurfacePixelWidth(const World& w) { return w.Columns * w.BiotSize; }
int32_t SurfacePixelHeight(const World& w) { return w.Rows * w.BiotSize; }

bool FitsSurface(const PixelBuffer& pixels, const World& w) {
    return pixels.Pixels != nullptr && pixels.Width == SurfacePixelWidth(w) &&
           pixels.Height == SurfacePixelHeight(w) && pixels.Stride >= pixels.Width;
}

CellLook CellLookFor(const World& w, const DisplaySettings& s, int32_t slot, int mode) {
    if (!CellMode(mode)) return {};
    return LookIn(mode, LookContext(w, s), slot, CellModes{});
}

CellLook ExtraValue(const World& w, const DisplaySettings& s, int32_t slot) {
    return detail::ExtraLook(LookContext(w, s), slot);
}

bool CellHidden(const World& w, const DisplaySettings& s, int32_t slot, int mode) {
    if (!CellMode(mode)) return false;
    return HiddenIn(mode, LookContext(w, s), slot, CellModes{});
}

bool DrawCell(const World& w, DisplaySettings& s, const PixelBuffer& surface, int32_t slot, int mode) {
    if (!CellMode(mode) || !FitsSurface(surface, w)) return false;
    FitShownColours(s.Shown, w);
    uint32_t colour = 0;
    if (!CellHidden(w, s, slot, mode)) {
        const CellLook look = CellLookFor(w, s, slot, mode);
        Count(s.Histogram, look.Value, mode == ModeAge ? detail::AgeOf(w, slot) : look.Value);
        colour = look.Colour;
    }
    int32_t& shown = s.Shown.Colour[size_t(slot)];
    if (shown == int32_t(colour)) return false;
    shown = int32_t(colour);
    const int32_t x = NonNegativeRemainder(int64_t(slot >> w.RowShift) + s.View.PanColumns, w.Columns);
    const int32_t y = NonNegativeRemainder(int64_t(slot & w.RowMask) + s.View.PanRows, w.Rows);
    detail::SurfacePixels(surface, w.BiotSize).Paint(x, y, PixelOf(colour));
    return true;
}

uint32_t RelatedDistance(const World& w, const DisplaySettings& s, int32_t slot) {
    return detail::RelatedDistanceOf(w, s.View.SelectedGenome.data(), slot);
}

void UpdateRelatedRange(const World& w, DisplaySettings& s) {
    if (!s.RelatedRangeStale) return;
    uint32_t largest = 0;
    for (int32_t column = 0; column < w.Columns; ++column)
        for (int32_t row = 0; row < w.Rows; ++row)
            largest = std::max(largest, RelatedDistance(w, s, w.SlotAt(column, row)));
    s.RelatedRange = int32_t(std::min<uint32_t>(largest, 560));
    s.RelatedRangeStale = false;
}

std::string ClockStatusText(const World& w) { return " T " + std::to_string(w.Clock); }

std::string EnergyStatusText(const World& w) {
    const double cells = double(w.Columns) * 4096.0 * double(w.Rows);
    const double percent = cells > 0 ? double(SumCellTotals(w).Energy) * 100.0 / cells : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, " E %.1f%%", percent);
    return text;
}

SurfacePaint PaintSurface(const World& w, DisplaySettings& s, const PixelBuffer& surface) {
    SurfacePaint result;
    if (!CanPaint(w, s) || !FitsSurface(surface, w)) return result;
    result.Drawn = true;
    FitShownColours(s.Shown, w);
    DisplayHistogram& h = s.Histogram;
    h.Counts.fill(0);
    const int mode = s.DisplayMode;
    if (mode == ModeBiots) {
        InvalidateShownColours(s);
    } else if (CellMode(mode)) {
        if (mode == ModeRelated) UpdateRelatedRange(w, s);
        h.Count = 0;
        h.Total = 0;
        result.CellsPainted = DrawAllCellsIn(mode, w, s, surface, CellModes{});
        h.Mean = h.Count == 0 ? 0.0 : double(h.Total) / double(h.Count);
    }
    return result;
}

}  // namespace qv
