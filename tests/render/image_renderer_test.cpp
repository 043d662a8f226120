// The Qt path (RedrawSurface on a QImage, as the programs draw) against the
// picture core on a plain buffer whose lines are longer than the picture:
// the same pixels, counts and painted cells for every display, extra option
// and colour mode on reference surfaces: in full, again after the cells have
// changed, and at a new cell size.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <string>
#include <vector>

#include "picture/renderer.h"
#include "render/genome_panel.h"
#include "render/image_renderer.h"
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
    BuildFixedTables();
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

// The core's picture, each line followed by three pixels it must not touch.
struct BufferPicture {
    static constexpr uint32_t Padding = 0xDEADBEEF;
    int32_t width, height, stride;
    std::vector<uint32_t> pixels;
    BufferPicture(int32_t w, int32_t h) : width(w), height(h), stride(w + 3), pixels(size_t(stride) * size_t(h), Padding) {}
    PixelBuffer Buffer() { return {pixels.data(), width, height, stride}; }
};

// "" when the image and the buffer hold the same pixels and the padding is
// untouched, else where they first differ.
std::string FirstDifference(const QImage& image, const BufferPicture& b) {
    if (image.width() != b.width || image.height() != b.height) return "the image has another size";
    for (int32_t y = 0; y < b.height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        const uint32_t* own = b.pixels.data() + size_t(y) * size_t(b.stride);
        for (int32_t x = 0; x < b.width; ++x)
            if (line[x] != own[x]) return "pixel " + std::to_string(x) + "," + std::to_string(y);
        for (int32_t x = b.width; x < b.stride; ++x)
            if (own[x] != BufferPicture::Padding) return "padding of line " + std::to_string(y);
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
            BufferPicture own(SurfacePixelWidth(w), SurfacePixelHeight(w));

            const RedrawResult first = RedrawSurface(w, image, surface, key);
            const SurfacePaint firstPaint = PaintSurface(w, core, own.Buffer());
            EXPECT_EQ(FirstDifference(surface, own), "");
            EXPECT_EQ(first.CellsPainted, firstPaint.CellsPainted);
            ExpectSameCounts(image, core);

            ChangeCells(w);
            const RedrawResult second = RedrawSurface(w, image, surface, key);
            const SurfacePaint secondPaint = PaintSurface(w, core, own.Buffer());
            EXPECT_EQ(FirstDifference(surface, own), "") << "after the cells changed";
            EXPECT_EQ(second.CellsPainted, secondPaint.CellsPainted);
            EXPECT_LT(secondPaint.CellsPainted, firstPaint.CellsPainted) << "only the changed cells are repainted";
            ExpectSameCounts(image, core);

            // A new cell size, as the saver sets it: the Qt path replaces its
            // image; the core's caller brings a new buffer and marks every cell.
            w.BiotSize = c.biotSize + 1;
            const RedrawResult third = RedrawSurface(w, image, surface, key);
            BufferPicture resized(SurfacePixelWidth(w), SurfacePixelHeight(w));
            InvalidateShownColours(core);
            const SurfacePaint thirdPaint = PaintSurface(w, core, resized.Buffer());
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
