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

// Pulls a window inside the screen each time it is shown, unless it is
// maximised or full screen (the window manager places those).
class OnScreenFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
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

QPoint ClampedPosition(QPoint wanted, QSize frame, QRect area) {
    const int x = std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - frame.height()));
    return {x, y};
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

void RememberPosition(const QWidget* window, const QString& key) {
    auto settings = OpenSettings();
    settings->setValue(key, NormalPosition(window));
}

bool RestorePosition(QWidget* window, const QString& key) {
    auto settings = OpenSettings();
    const QVariant stored = settings->value(key);
    if (!stored.canConvert<QPoint>()) return false;
    const QPoint place = stored.toPoint();
    const QRect frame(place, OuterFrameSize(window));
    if (!AvailableArea().contains(frame)) return false;
    window->move(place);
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
