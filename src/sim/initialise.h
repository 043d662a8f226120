#pragma once
// Seeding a new population onto the allocated surface.
#include <cstdint>

namespace qv {

struct World;

enum InitMode : int {
    InitGroupsOf64 = 0,
    InitRandom10 = 1,
    InitRandom50 = 2,
    InitAllSameRandom = 3,
    InitAllSameSelected = 4,  // any other value behaves like this
};

// Fills every slot by mode, resets the per-cell state, the clock and the
// regulation values. Draws from MainRandom. The window-side resets (status
// panels, file names, display mode) are the caller's.
void InitialiseSurface(World& w, int mode);

}  // namespace qv
