#pragma once
// When the monitors grow under a running background and the user asked
// for it, a question offers to resize the surface to fill them: Yes opens
// the Surface Options, where the sizes are. The question does not wait
// (the background goes on meanwhile) and only one is open at a time.
class QMessageBox;

namespace qv::app {

class MainWindow;

// The question, shown; the one already open when there is one.
QMessageBox* OfferResize(MainWindow& form);

inline constexpr const char* ResizeOfferText =
    "The monitors now show more than the surface covers. Open the Surface Options to resize the surface?";

}  // namespace qv::app
