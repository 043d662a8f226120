#pragma once
// What the display and the program keep about a surface besides the World:
// the pan, the mask threshold, the lifespan the Age display scales to, the
// inspector's selected genome and the window settings that travel in the
// parameter block. The worker never reads or writes any of it; only the
// user-interface thread (or a headless program) does, so it needs no pause
// of the worker to change. The store reads and writes the fields a file
// holds through an explicit SurfaceView parameter.
#include <array>
#include <cstdint>
#include <string>

#include "sim/parameters.h"
#include "sim/world.h"

namespace qv {

// Settings of the main window that travel inside the parameter block.
struct StoredSettings {
    int32_t DisplayInterval = 2;
    uint8_t ContinueLast = 0;
    uint8_t Animate = 0;
    uint8_t WindowMaximised = 0;
    uint8_t SurfaceReady = 0;
    uint8_t Version1File = 0;      // the last surface file opened was version 1
    std::string LastSurfacePath;   // a file keeps at most 292 characters of it
    std::string SurfaceNotes;      // at most 512 characters
};

struct SurfaceView {
    // The cell shown at the top left is cell (PanColumns, PanRows) shifted
    // back; a save or a resize folds the pan into the cells.
    int32_t PanColumns = 0;
    int32_t PanRows = 0;
    int32_t DisplayLifespan = 2000;  // the Age display's full scale
    uint32_t MaskThreshold = 0;      // colour distance squared beyond which the mask hides a cell
    bool MaskAliensInly = false;     // the options dialog's "Mask Aliens Inly"

    // One genome outside the surface: the inspector's selected biot, and
    // the pattern "All Same as Selected" seeds from.
    std::array<uint32_t, GenomeWords> SelectedGenome{};

    StoredSettings Settings;
};

// The mask threshold: FightLimitSq while "Mask Aliens Inly" is checked
// (only aliens hidden), else SpeciesRadiusSq (only the selected biot's own
// species shown).
inline uint32_t MaskThresholdFor(const Parameters& p, bool aliensInly) {
    return aliensInly ? p.FightLimitSq : p.SpeciesRadiusSq;
}

// Sets MaskThreshold for the present parameters and mask choice.
inline void RefreshMaskThreshold(SurfaceView& v, const Parameters& p) {
    v.MaskThreshold = MaskThresholdFor(p, v.MaskAliensInly);
}

// The Age display follows the lifespan while lifespans are on, and keeps
// its last scale while they are off.
inline void FollowLifespan(SurfaceView& v, const Parameters& p) {
    if (p.LifespanOn) v.DisplayLifespan = p.Lifespan;
}

// The view's part of restoring every default (after SetDefaultParameters).
inline void ApplyDefaultView(SurfaceView& v, const Parameters& p) {
    RefreshMaskThreshold(v, p);
    FollowLifespan(v, p);
}

// The view's part of seeding a new population (after InitialiseSurface):
// no pan, no animation, empty notes, and the surface marked ready.
inline void ResetViewForNewPopulation(SurfaceView& v) {
    v.Settings.Animate = 0;
    v.PanColumns = 0;
    v.PanRows = 0;
    v.Settings.SurfaceNotes.clear();
    v.Settings.SurfaceReady = 1;
}

}  // namespace qv
