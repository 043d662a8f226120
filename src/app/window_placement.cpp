#include "app/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/app_seams.h"
#include "app/app_settings.h"
#include "app/display_options_window.h"
#include "app/load_options_dialog.h"
#include "app/main_window.h"
#include "app/options_dialog.h"

namespace qv::app {

namespace {

// Set on a window once it has been shown, or once a remembered position
// was given it: a window never shown has no position of its own worth
// remembering (a dialog not yet shown stands at (0,0)), and one that was
// given a place keeps it while it covers nothing.
const char* const ShownProperty = "qvShown";
const char* const PlacedProperty = "qvPlaced";

// Pulls a window inside the screen each time it is shown, unless it is
// maximised or full screen (the window manager places those).
class OnScreenFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            window->setProperty(ShownProperty, true);
            if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                PlaceOnScreen(window, window->pos());
        }
        return false;
    }
};

class CloseFilter : public QObject {
public:
    explicit CloseFilter(MainWindow& form) : QObject(&form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &form_ && event->type() == QEvent::Close) RememberWindows(form_);
        return false;
    }

private:
    MainWindow& form_;
};

// Where a window stands when it is neither maximised nor full screen.
QPoint NormalPosition(const QWidget* window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return window->normalGeometry().topLeft();
    return window->pos();
}

}  // namespace

QRect AvailableArea() {
    if (testOnly_ScreenSize) return QRect(QPoint(0, 0), testOnly_ScreenSize());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize OuterFrameSize(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    // Until the window manager has framed the window the two are equal:
    // the usual frame is added then.
    if (frame.size() != window->size()) return frame.size();
    return window->size() + QSize(FrameWidth, FrameHeight);
}

void PlaceOnScreen(QWidget* window, QPoint wanted) {
    const QPoint place = ClampedPosition(wanted, OuterFrameSize(window), AvailableArea());
    if (place != window->pos()) window->move(place);
}

void FitOnScreen(QWidget* window, QPoint wanted) {
    const QRect area = AvailableArea();
    const QSize frame = OuterFrameSize(window) - window->size();
    const QSize room = area.size() - frame;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(std::min(window->width(), room.width()), std::min(window->height(), room.height()));
    PlaceOnScreen(window, wanted);
}

void KeepOnScreen(QWidget* window) { window->installEventFilter(new OnScreenFilter(window)); }

QList<QRect> ShownFrames(const QList<const QWidget*>& windows) {
    QList<QRect> frames;
    for (const QWidget* window : windows) {
        if (!window || !window->isVisible() || window->isMinimized()) continue;
        // Maximised or full screen, the window takes the area as soon as it
        // is asked to, before the window manager has said so.
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            frames << AvailableArea();
        else
            frames << QRect(window->frameGeometry().topLeft(), OuterFrameSize(window));
    }
    return frames;
}

void PlaceAmong(QWidget* window, const QList<const QWidget*>& others) {
    if (window->isVisible()) return;
    QList<const QWidget*> rest = others;
    rest.removeAll(window);
    const QList<QRect> keep = ShownFrames(rest);
    const QRect here(window->pos(), OuterFrameSize(window));
    if (window->property(PlacedProperty).toBool() && AvailableArea().contains(here) && CoveredArea(here, keep) == 0)
        return;
    FitOnScreen(window, window->pos());
    window->move(PlaceBeside(OuterFrameSize(window), keep, AvailableArea()));
    window->setProperty(PlacedProperty, true);
}

void PlaceAmongWindows(QWidget* window, const MainWindow& form) { PlaceAmong(window, form.Windows()); }

// A position is remembered only for a window that was shown, and only
// where its frame stood on the screen: after a resize to the largest
// preset the frame may stand at (-1,-1), which is no place to come back to.
void RememberPosition(const QWidget* window, const QString& key) {
    if (!window->property(ShownProperty).toBool() && !window->isVisible()) return;
    const QPoint place = NormalPosition(window);
    if (!AvailableArea().contains(place)) return;
    auto settings = OpenSettings();
    settings->setValue(key, place);
}

bool RestorePosition(QWidget* window, const QString& key) {
    auto settings = OpenSettings();
    const QVariant stored = settings->value(key);
    if (!stored.canConvert<QPoint>()) return false;
    const QPoint place = stored.toPoint();
    const QRect frame(place, OuterFrameSize(window));
    if (!AvailableArea().contains(frame)) return false;
    window->move(place);
    window->setProperty(PlacedProperty, true);
    return true;
}

PositionKeeper::PositionKeeper(QWidget* window)
    : window_(window), position_(window->pos()), known_(window->isVisible()) {}

void PositionKeeper::Restore() const {
    if (known_) PlaceOnScreen(window_, position_);
}

}  // namespace qv::app

namespace qv::app {

void RememberWindowsOnClose(MainWindow& form) { form.installEventFilter(new CloseFilter(form)); }

void RememberWindows(const MainWindow& form) {
    RememberPosition(&form, MainPositionKey);
    if (form.displayOptions()) RememberPosition(form.displayOptions(), DisplayPositionKey);
    if (form.options()) RememberPosition(form.options(), OptionsPositionKey);
    if (form.loadOptions()) RememberPosition(form.loadOptions(), LoadPositionKey);
    OpenSettings()->setValue(FullScreenKey, form.isFullScreen());
}

bool RestoreWindows(MainWindow& form) {
    RestorePosition(&form, MainPositionKey);
    if (form.displayOptions()) RestorePosition(form.displayOptions(), DisplayPositionKey);
    if (form.options()) RestorePosition(form.options(), OptionsPositionKey);
    if (form.loadOptions()) RestorePosition(form.loadOptions(), LoadPositionKey);
    return OpenSettings()->value(FullScreenKey, false).toBool();
}

}  // namespace qv::app
