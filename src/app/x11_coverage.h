#pragma once
// Whether other windows cover all of a window on X11, read from the
// stacking order: the top-level windows above the one that holds it,
// mapped and drawn (input-only windows show nothing), are laid over its
// area. With or without a compositor the order is the same; a window that
// is not mapped at all counts as covered, since nobody sees it.
#include <QWindow>
#include <optional>

namespace qv::app {

// Nothing when not on X11 or when the window is gone.
std::optional<bool> CoveredOnX11(WId window);

}  // namespace qv::app
