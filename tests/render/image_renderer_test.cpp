// The Qt path (RedrawSurface on a QImage, as the programs draw) against the
// picture core on a plain buffer whose lines are longer than the picture:
// the same pixels, counts and painted cells for every display, extra option
// and colour mode on reference surfaces: in full, again after the cells have
// changed, and at a new cell size.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "picture/renderer.h"
#include "render/genome_panel.h"
#include "render/image_renderer.h"
#include "render_fixture.h"
#include "sim/parameters.h"
#include "store/surface_file.h"

namespace qv {
namespace {

struct ViewCase {
    const char* name;
    const char* surface;  // in tests/data/reference
    int32_t biotSize;
    bool select;          // a click on cell (20, 11), the mask switched on
    bool deadVisible;
    int32_t panColumns, panRows;
};

struct Display {
    int mode;
    int extra;
};

std::vector<Display> EveryDisplay() {
    std::vector<Display> displays;
    for (int mode = 0; mode < DisplayModeCount; ++mode)
        if (mode != ModeBiots && mode != ModeExtra) displays.push_back({mode, ExtraBcom});
    for (int extra = 0; extra < ExtraOptionCount; ++extra) displays.push_back({ModeExtra, extra});
    return displays;
}

World LoadReference(const char* name, SurfaceView& view) {
    World w;
    const StoreResult loaded = LoadSurfaceFile(w, view, std::string(QV_VECTORS_DIR) + "/" + name + ".qvf", 0);
    EXPECT_FALSE(loaded.Failed) << name;
    return w;
}

DisplaySettings SettingsFor(const World& w, const SurfaceView& view, const ViewCase& c, Display d, int colourMode) {
    DisplaySettings s;
    s.View = view;
    s.View.PanColumns = c.panColumns;
    s.View.PanRows = c.panRows;
    s.ColourMode = colourMode;
    BuildPalette(s);
    s.DisplayMode = d.mode;
    s.ExtraOption = d.extra;
    s.DeadVisible = c.deadVisible;
    if (c.select) {
        SelectBiot(w, s, 20 * w.BiotSize, 11 * w.BiotSize);
        s.MaskOn = true;
    }
    return s;
}

// Some of every kind of cell state changes, as a few steps would change them.
void ChangeCells(World& w) {
    for (int32_t c = 0; c < w.Columns; c += 3)
        for (int32_t r = c % 5; r < w.Rows; r += 5) {
            const size_t slot = size_t(w.SlotAt(c, r));
            w.Alive[slot] = w.Alive[slot] ? 0 : 1;
            w.Energy[slot] = (w.Energy[slot] + 1111) % 4096;
            w.Hormone[slot] = (w.Hormone[slot] + 777) % 4096;
            w.EventCode[slot] = (w.EventCode[slot] + 5) % 14;
            w.GenomeOf(int32_t(slot))[0] ^= 0x0F0F0F0Fu;
            w.GenomeOf(int32_t(slot))[1] ^= 0x00406080u;
        }
}

using test::OwnedPicture;

// The core's picture for w, each line followed by three pixels it must not touch.
OwnedPicture CorePicture(const World& w) {
    return OwnedPicture(SurfacePixelWidth(w), SurfacePixelHeight(w), SurfacePixelWidth(w) + 3);
}

// "" when the image and the buffer hold the same pixels and the padding is
// untouched, else where they first differ.
std::string FirstDifference(const QImage& image, const OwnedPicture& own) {
    const PixelBuffer& b = own.Buffer;
    if (image.width() != b.Width || image.height() != b.Height) return "the image has another size";
    for (int32_t y = 0; y < b.Height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int32_t x = 0; x < b.Width; ++x)
            if (line[x] != own.At(x, y)) return "pixel " + std::to_string(x) + "," + std::to_string(y);
        for (int32_t x = b.Width; x < b.Stride; ++x)
            if (own.At(x, y) != OwnedPicture::Padding) return "padding of line " + std::to_string(y);
    }
    return "";
}

void ExpectSameCounts(const DisplaySettings& image, const DisplaySettings& core) {
    EXPECT_EQ(image.Histogram.Counts, core.Histogram.Counts);
    EXPECT_EQ(image.Histogram.Count, core.Histogram.Count);
    EXPECT_EQ(image.Histogram.Total, core.Histogram.Total);
    EXPECT_EQ(image.Histogram.Mean, core.Histogram.Mean);
    EXPECT_EQ(image.Shown.Colour, core.Shown.Colour);
}

class QtPathAndCore : public ::testing::TestWithParam<ViewCase> {};

TEST_P(QtPathAndCore, PaintTheSamePixels) {
    const ViewCase& c = GetParam();
    SurfaceView view;
    const World loaded = LoadReference(c.surface, view);
    for (int colourMode = 0; colourMode < ColourModeCount; ++colourMode)
        for (const Display d : EveryDisplay()) {
            SCOPED_TRACE(std::string(ColourModeName(colourMode)) + " " +
                         (d.mode == ModeExtra ? ExtraOptionName(d.extra) : DisplayModeName(d.mode)));
            World w = loaded;
            w.BiotSize = c.biotSize;
            DisplaySettings image = SettingsFor(w, view, c, d, colourMode), core = image;
            QImage surface(1, 1, QImage::Format_RGB32), key = CreateKeyImage();
            OwnedPicture own = CorePicture(w);

            const RedrawResult first = RedrawSurface(w, image, surface, key);
            const SurfacePaint firstPaint = PaintSurface(w, core, own.Buffer);
            EXPECT_EQ(FirstDifference(surface, own), "");
            EXPECT_EQ(first.CellsPainted, firstPaint.CellsPainted);
            ExpectSameCounts(image, core);

            ChangeCells(w);
            const RedrawResult second = RedrawSurface(w, image, surface, key);
            const SurfacePaint secondPaint = PaintSurface(w, core, own.Buffer);
            EXPECT_EQ(FirstDifference(surface, own), "") << "after the cells changed";
            EXPECT_EQ(second.CellsPainted, secondPaint.CellsPainted);
            EXPECT_LT(secondPaint.CellsPainted, firstPaint.CellsPainted) << "only the changed cells are repainted";
            ExpectSameCounts(image, core);

            // A new cell size, as the saver sets it: the Qt path replaces its
            // image; the core's caller brings a new buffer and marks every cell.
            w.BiotSize = c.biotSize + 1;
            const RedrawResult third = RedrawSurface(w, image, surface, key);
            OwnedPicture resized = CorePicture(w);
            InvalidateShownColours(core);
            const SurfacePaint thirdPaint = PaintSurface(w, core, resized.Buffer);
            EXPECT_EQ(FirstDifference(surface, resized), "") << "at the new cell size";
            EXPECT_EQ(third.CellsPainted, thirdPaint.CellsPainted);
            ExpectSameCounts(image, core);
        }
}

INSTANTIATE_TEST_SUITE_P(
    ReferenceSurfaces, QtPathAndCore,
    ::testing::Values(ViewCase{"Hormones", "run-hormones-genders-s4-150steps", 1, false, false, 0, 0},
                      ViewCase{"HormonesLarge", "run-hormones-genders-s4-150steps", 3, false, false, 0, 0},
                      ViewCase{"HormonesMasked", "run-hormones-genders-s4-150steps", 3, true, false, 0, 0},
                      ViewCase{"HormonesDeadVisiblePanned", "run-hormones-genders-s4-150steps", 2, false, true, 5, 29},
                      ViewCase{"Budding", "run-budding-s5-77777picks", 1, false, false, 0, 0},
                      ViewCase{"BuddingMaskedPanned", "run-budding-s5-77777picks", 1, true, false, 47, 1},
                      ViewCase{"BuddingDeadVisible", "run-budding-s5-77777picks", 4, false, true, 0, 0}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
