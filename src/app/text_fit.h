#pragma once
// Sizes taken from the font's metrics, so that captions, key titles,
// window titles and status panels show whole at any scale factor.
#include <QFont>
#include <QStringList>

class QWidget;

namespace qv::app {

class StatusStrip;

// The largest pixel size from largest down to smallest at which every one
// of texts fits width (smallest when none does).
int PixelSizeThatFits(QFont font, const QStringList& texts, int width, int largest, int smallest);

// Widens the status panels after the first to their widest texts: the
// clock, the energy and the surface size with its biot size.
void FitStatusPanels(StatusStrip& strip);

// The width a strip button needs to show its caption beside its icon.
int CaptionWidth(const QWidget& button, const QString& caption);
// The narrowest a strip button may be, showing its icon alone.
inline constexpr int IconButtonWidth = 28;

// A width that leaves room for the window title beside a close button.
int WidthForTitle(const QWidget& window);

}  // namespace qv::app
