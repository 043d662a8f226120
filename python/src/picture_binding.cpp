/*
 * Paints one display of a world into a buffer of 32-bit pixels and copies it out as a NumPy RGB
 * array. RenderWorld first resolves the request's names to indexes, so an unknown name raises
 * ValueError before the biot size changes. It then lends the world the requested biot size,
 * paints, and converts the pixels.
 */
#include "picture_binding.h"

#include <vector>

#include "picture/display_settings.h"
#include "picture/name_lookup.h"
#include "picture/renderer.h"
#include "python_errors.h"
#include "sim/genome_words.h"
#include "world_handle.h"

namespace qv::python {

namespace py = pybind11;

namespace {

int IndexNamed(const char* what, const std::string& name, int count, NameOf nameOf) {
    const int index = IndexOfName(name, count, nameOf);
    if (index < 0) throw py::value_error(std::string(what) + " must be one of " + NameList(count, nameOf));
    return index;
}

// The settings of a display just after loading, as the command line
// draws it: the selected biot is the cell in slot 0, no mask, no key.
DisplaySettings SettingsFor(const SurfaceView& view, const RenderRequest& r) {
    DisplaySettings s;
    s.View = view;
    s.ColourMode = IndexNamed("colour_mode", r.ColourMode, ColourModeCount, ColourModeName);
    BuildPalette(s);
    // Checked in every mode: an unknown extra raises ValueError even when mode is not Extra.
    s.ExtraOption = IndexNamed("extra", r.Extra.value_or("BCOM"), ExtraOptionCount, ExtraOptionName);
    s.DeadVisible = r.DeadVisible;
    s.MaskColour = s.View.SelectedGenome[GenomeWord::Colour];
    const int mode = IndexNamed("mode", r.Mode, DisplayModeCount, DisplayModeName);
    if (mode == ModeBiots)
        throw py::value_error("the Biots display is the genome panel, drawn with text: "
                              "quilvane-cli render draws it");
    SelectDisplayMode(s, mode);
    InvalidateShownColours(s);
    return s;
}

// The painted 0xFFRRGGBB pixels as RGB bytes.
py::array_t<uint8_t> RgbOf(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    py::array_t<uint8_t> rgb({py::ssize_t(height), py::ssize_t(width), py::ssize_t(3)});
    uint8_t* out = rgb.mutable_data();
    // The casts keep the low byte of each shift, so 0xFF102030 gives 0x10, 0x20, 0x30 and the top
    // byte is dropped.
    for (const uint32_t p : pixels) {
        *out++ = uint8_t(p >> 16);
        *out++ = uint8_t(p >> 8);
        *out++ = uint8_t(p);
    }
    return rgb;
}

// Puts the surface's own biot size back however the drawing ends.
struct BiotSizeGuard {
    World& W;
    int32_t Own;
    ~BiotSizeGuard() { W.BiotSize = Own; }
};

}  // namespace

py::array_t<uint8_t> RenderWorld(WorldHandle& handle, const RenderRequest& r) {
    World& w = handle.Use();
    DisplaySettings s = SettingsFor(handle.View(), r);
    // Reads the size before the override below; the range error and a failed painting restore it
    // too.
    BiotSizeGuard guard{w, w.BiotSize};
    if (r.BiotSize) {
        if (*r.BiotSize < 1 || *r.BiotSize > 20) RaiseOutOfRange("biot_size", 1, 20);
        w.BiotSize = int32_t(*r.BiotSize);
    }
    // Measured after the override, because BiotSize is the pixels per cell edge.
    const int32_t width = SurfacePixelWidth(w), height = SurfacePixelHeight(w);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), PixelOf(0));
    PaintSurface(w, s, PixelBuffer{pixels.data(), width, height, width});
    return RgbOf(pixels, width, height);
}

}  // namespace qv::python
