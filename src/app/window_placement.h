#pragma once
// Keeps windows on the screen: a first position is pulled inside the
// screen's available area, at whatever scale factor the screen has, and a
// remembered position (QSettings) is used again only where it still fits.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include "app/placement_rule.h"

class QWidget;

namespace qv::app {

class MainWindow;

// A dialog's border: a title and a close button, no minimise or maximise.
inline constexpr Qt::WindowFlags DialogBorderFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The area windows may use on the primary screen, in logical pixels: the
// screen less its panels, or the test's screen when one is set.
QRect AvailableArea();

// The window's outer size including the frame the window manager adds (an
// estimate before the window is first shown).
QSize OuterFrameSize(const QWidget* window);

// Moves window to wanted, pulled inside the available area.
void PlaceOnScreen(QWidget* window, QPoint wanted);

// As PlaceOnScreen, first shrinking a window larger than the available
// area to fit it (at scale 2 the drawn main window is larger than many
// screens).
void FitOnScreen(QWidget* window, QPoint wanted);

// From now on each showing of window pulls it back inside the screen.
void KeepOnScreen(QWidget* window);

// The frames of the windows among these that are on show, in logical
// pixels (the usual frame added to a window not yet framed).
QList<QRect> ShownFrames(const QList<const QWidget*>& windows);

// Before window is shown: where it stands now (its remembered place, or
// where the user left it) when that covers none of the others on show;
// otherwise beside them, where it covers least, shrunk to the available
// area first. A window on show stays where it is.
void PlaceAmong(QWidget* window, const QList<const QWidget*>& others);
// The same among the main window and the windows it made.
void PlaceAmongWindows(QWidget* window, const MainWindow& form);

// The window's position under key, remembered between runs.
void RememberPosition(const QWidget* window, const QString& key);
// Moves window to its remembered position if that still fits on screen;
// false when nothing fitting was remembered.
bool RestorePosition(QWidget* window, const QString& key);

// The positions of the four windows and the full-screen state, saved when
// the main window closes; restored where they still fit. True when the
// last run ended in full screen.
void RememberWindowsOnClose(MainWindow& form);
void RememberWindows(const MainWindow& form);
bool RestoreWindows(MainWindow& form);

// Notes a window's position before the program hides and shows the windows
// around it, and puts it back afterwards.
class PositionKeeper {
public:
    explicit PositionKeeper(QWidget* window);
    void Restore() const;

private:
    QWidget* window_;
    QPoint position_;
    bool known_;
};

}  // namespace qv::app
