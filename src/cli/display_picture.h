#pragma once
// The picture of one display of a World as the desktop program would show it
// just after loading: the drawing shared by quilvane-cli render and the
// frames of run --frames / --video, so both give the same pixels.
#include <QImage>
#include <cstdint>
#include <string>

#include "store/surface_view.h"

namespace qv {
struct World;
}

namespace qv::cli {

struct DisplayChoice {
    std::string Mode = "Species";
    std::string Extra = "BCOM";
    std::string ColourMode = "Colour";
    int32_t BiotSize = 0;  // 0: as the surface says
    bool DeadVisible = false;
    std::string Select;    // "COLUMN,ROW" clicked, or empty
    bool Mask = false;
    bool Key = false;      // the key is drawn too
};

struct DisplayPictures {
    QImage Surface;
    QImage Key;
};

// Throws Failure when a display, extra option or colour mode is unknown.
void CheckDisplayNames(const DisplayChoice& c);

// Draws w as the choice asks, with the pan and selected genome of view.
// The surface's own biot size is restored afterwards, so a run that draws
// frames saves what it would save without them.
DisplayPictures DrawDisplay(World& w, const SurfaceView& view, const DisplayChoice& c);

}  // namespace qv::cli
