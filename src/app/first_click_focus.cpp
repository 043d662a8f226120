/*
 * An event filter on the window and the picture swallows the press that brings the window back,
 * along with its release, so that the picture gets no release without its press; later presses
 * pass until the window is deactivated.
 */
#include "app/first_click_focus.h"

#include <QEvent>
#include <QWidget>

namespace qv::app {

FirstClickFocus::FirstClickFocus(QWidget& window, QWidget& picture)
    : QObject(&window), window_(window), picture_(picture) {
    setObjectName("FirstClickFocus");
    window_.installEventFilter(this);
    picture_.installEventFilter(this);
}

void FirstClickFocus::SetOn(bool on) {
    on_ = on;
    focused_ = false;
    swallowRelease_ = false;
}

bool FirstClickFocus::eventFilter(QObject* watched, QEvent* event) {
    if (!on_) return false;
    if (watched == &window_ && event->type() == QEvent::WindowDeactivate) focused_ = false;
    if (watched != &picture_) return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // An active window is not enough: after SetOn the first press is swallowed even there.
        if (focused_ && window_.isActiveWindow()) return false;
        focused_ = true;
        swallowRelease_ = true;
        window_.activateWindow();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && swallowRelease_) {
        swallowRelease_ = false;
        return true;
    }
    return false;
}

}  // namespace qv::app
