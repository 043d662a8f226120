#include "app/text_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "app/widgets.h"

namespace qv::app {

namespace {

// A panel's sunken frame and the label's margins on both sides.
constexpr int PanelPadding = 8;
// The window icon, three title buttons and the window manager's margins
// beside a title: some window managers draw all three on a dialog.
constexpr int TitleChrome = 128;

int WidestText(const QFontMetrics& metrics, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

}  // namespace

int PixelSizeThatFits(QFont font, const QStringList& texts, int width, int largest, int smallest) {
    for (int pixels = largest; pixels > smallest; --pixels) {
        font.setPixelSize(pixels);
        if (WidestText(QFontMetrics(font), texts) <= width) return pixels;
    }
    return smallest;
}

void FitStatusPanels(StatusStrip& strip) {
    const QFontMetrics metrics(strip.font());
    // The widest each panel reads in practice: a clock near a billion
    // steps, a full surface's energy, the largest preset, and a wide
    // surface at a two-digit biot size.
    const QStringList widest[] = {{" T 999999999"}, {" E 100.0%"}, {" 1268 x 842  P1", " 354 x 226  P20"}};
    for (int panel = 1; panel <= 3; ++panel) {
        const int needed = WidestText(metrics, widest[panel - 1]) + PanelPadding;
        if (needed > strip.PanelWidth(panel)) strip.SetPanelWidth(panel, needed);
    }
}

int CaptionWidth(const QWidget& button, const QString& caption) {
    // The icon, the gap beside it and the button's own margins.
    return QFontMetrics(button.font()).horizontalAdvance(caption) + 16 + 4 + 12;
}

int WidthForTitle(const QWidget& window) {
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int text = std::max(QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()),
                              QFontMetrics(QApplication::font()).horizontalAdvance(window.windowTitle()));
    return text + TitleChrome;
}

}  // namespace qv::app
