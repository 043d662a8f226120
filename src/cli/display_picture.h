#pragma once
// The picture of one display of a World as the desktop program would show it
// just after loading: the drawing shared by quilvane-cli render and the
// frames of run --frames / --video, so both give the same pixels.
#include <QImage>
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "picture/name_lookup.h"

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
    std::string Select;    // "COLUMN,ROW" clicked, or empty; a usage error when off the surface
    bool Mask = false;
    bool Key = false;      // the key is drawn too
};

struct DisplayPictures {
    QImage Surface;
    QImage Key;
};

// Checks that an option names one of the count names nameOf gives (blanks
// and case do not count); otherwise a usage error: "--mode must be one of
// Species, Events, ...".
CLI::Validator OneOfNames(const std::string& option, int count, NameOf nameOf);

// Draws w as the choice asks, with the pan and selected genome of view.
// The surface's own biot size is restored afterwards, so a run that draws
// frames saves what it would save without them.
DisplayPictures DrawDisplay(World& w, const SurfaceView& view, const DisplayChoice& c);

}  // namespace qv::cli
