#pragma once
// The monitors the desktop's background covers, in one of three ways
// (picture/screen_layout.h): spanned across all of them, mirrored on each,
// or on the primary alone. The main window covers the spanned rectangle or
// the primary monitor; in mirror each other monitor gets a window of its
// own that shows the same picture at its own fitted scale.
//
// A monitor added, removed or resized is followed within a second: the
// windows are laid out again and the surface itself is left alone (no
// reseeding, no resizing), so a larger area shows black where no cell is.
#include <QObject>
#include <QRect>
#include <functional>
#include <vector>

#include "picture/screen_layout.h"

class QActionGroup;
class QScreen;
class QMenu;
class QTimer;

namespace qv::app {

class BackgroundMirror;
class MainWindow;

// The monitors as Qt lists them, and which is the primary.
struct MonitorList {
    std::vector<QRect> Areas;
    int Primary = 0;
};
MonitorList QtMonitors();

class DesktopScreens : public QObject {
    Q_OBJECT
public:
    explicit DesktopScreens(MainWindow& form);
    ~DesktopScreens() override;

    ScreenUse Use() const { return use_; }
    // Lays the windows out again in the new way, if they are shown.
    void SetUse(ScreenUse use);
    // The windows over the monitors: the main window's rectangle and the
    // mirrors. Called when the background starts and whenever the
    // monitors change.
    void Cover();
    // The mirrors go; the main window is the caller's again.
    void Uncover();
    // The rectangle the main window covers for the present monitors.
    QRect MainArea() const;
    // The mirror windows shown now, in the order of the monitors.
    const std::vector<BackgroundMirror*>& Mirrors() const { return mirrors_; }

    // The monitor changes are gathered this long before the windows follow.
    static constexpr int SettleMs = 250;

    // Tests give the monitors in place of Qt's list.
    void testOnly_SetMonitors(std::function<MonitorList()> source) { monitors_ = std::move(source); }
    // Tests announce a change of monitors as Qt would.
    void testOnly_MonitorsChanged() { FollowMonitors(); }

signals:
    // The windows were laid out again over the monitors.
    void covered();
    // Another way was chosen (the » menu).
    void useChanged(ScreenUse use);
    // The monitors in use cover more pixels than before while the
    // background runs: black shows where no cell lies.
    void areaGrew();

private:
    void WatchScreen(QScreen* screen);
    void FollowMonitors();
    std::vector<ScreenPicture> Plan() const;
    void ShowMirrors(const std::vector<ScreenPicture>& plan);

    MainWindow& form_;
    ScreenUse use_;
    bool on_ = false;
    std::function<MonitorList()> monitors_ = QtMonitors;
    std::vector<BackgroundMirror*> mirrors_;
    QTimer* settle_;
    int64_t coveredPixels_ = 0;  // by the monitors in use at the last Cover
};

// The stored choice (QSettings), span unless another was chosen.
ScreenUse StoredScreenUse();
void RememberScreenUse(ScreenUse use);
// Whether a larger area offers to resize the surface (QSettings); else it
// only shows black where no cell lies. Off unless chosen.
bool OffersResize();
void RememberOffersResize(bool on);

// The » menu's "Background Screens" submenu: three choices, one checked,
// each stored, and applied at once to the background that runs; and
// "Offer to Resize for Larger Monitors", stored.
QMenu* AddScreensMenu(QMenu* menu, MainWindow& form);

}  // namespace qv::app
