#pragma once
// Qt Charts draws with Qt Widgets, which needs a QApplication. Headless
// callers (quilvane-cli graph, the tests) get one on the offscreen
// platform, so that no display is needed.
namespace qv::charts {

// Creates a QApplication if no Qt application exists, on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. It lives until the
// program ends.
void EnsureWidgetApplication();

}  // namespace qv::charts
