#include "app/full_screen.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "app/app_settings.h"
#include "app/main_window.h"

namespace qv::app {

namespace {

constexpr int CursorPollMs = 250;

}  // namespace

int FittedCellPixels(QSize area, int columns, int rows) {
    if (columns <= 0 || rows <= 0) return 1;
    return std::max(1, std::min(area.width() / columns, area.height() / rows));
}

FullScreenView::FullScreenView(MainWindow& form) : QObject(&form), form_(form), cursorTimer_(new QTimer(this)) {
    setObjectName("FullScreenView");
    fitMaximised_ = fitMaximisedNow_ = OpenSettings()->value(FitMaximisedKey, false).toBool();
    cursorTimer_->setInterval(CursorPollMs);
    connect(cursorTimer_, &QTimer::timeout, this, [this] { WatchCursor(); });
    form_.installEventFilter(this);
}

bool FullScreenView::IsOn() const { return form_.isFullScreen(); }

void FullScreenView::Enter() {
    if (IsOn()) return;
    wasMaximised_ = form_.isMaximized();
    form_.showFullScreen();
    ShowChrome(false);
}

void FullScreenView::Leave() {
    if (!IsOn()) return;
    if (wasMaximised_)
        form_.showMaximized();
    else
        form_.showNormal();
    ShowChrome(true);
}

void FullScreenView::Toggle() {
    if (IsOn())
        Leave();
    else
        Enter();
}

// In the maximised window F changes the view of this showing only: the
// remembered "Fill the Maximised Window" is the menu's to change.
void FullScreenView::ToggleFit() {
    if (IsOn() || desktop_)
        fitFullScreen_ = !fitFullScreen_;
    else
        fitMaximisedNow_ = !fitMaximisedNow_;
    emit changed();
}

void FullScreenView::SetFitMaximised(bool on) {
    fitMaximised_ = fitMaximisedNow_ = on;
    OpenSettings()->setValue(FitMaximisedKey, on);
    emit changed();
}

void FullScreenView::FitMaximisedOnFirstRun() {
    if (!OpenSettings()->contains(FitMaximisedKey)) SetFitMaximised(true);
}

int FullScreenView::CellPixels() const {
    const bool fitted = IsOn() || desktop_ ? fitFullScreen_ : form_.isMaximized() && fitMaximisedNow_;
    if (!fitted) return 0;
    const SurfaceSize size = form_.session().Size();
    const QSize area = form_.PictureArea() * form_.devicePixelRatioF();
    return FittedCellPixels(area, size.Columns, size.Rows);
}

// The strip and the status bar follow the window's state, whoever changed
// it: the window manager, a key or the program's own fitting of the window.
bool FullScreenView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form_ && event->type() == QEvent::WindowStateChange) {
        // Each new maximising starts from the remembered choice.
        if (!form_.isMaximized()) fitMaximisedNow_ = fitMaximised_;
        ShowChrome(!IsOn() && !desktop_);
        emit changed();
    }
    return QObject::eventFilter(watched, event);
}

void FullScreenView::SetDesktop(bool on) {
    desktop_ = on;
    ShowChrome(!on && !IsOn());
    emit changed();
}

void FullScreenView::ShowChrome(bool on) {
    if (chromeShown_ == on) return;
    chromeShown_ = on;
    // The cursor stays over the desktop: it is where the user works.
    if (on || desktop_) {
        cursorTimer_->stop();
        form_.unsetCursor();
    } else {
        stillMs_ = 0;
        lastCursor_ = QCursor::pos();
        cursorTimer_->start();
    }
    form_.ShowChrome(on);
}

void FullScreenView::WatchCursor() {
    const QPoint now = QCursor::pos();
    if (now != lastCursor_) {
        lastCursor_ = now;
        stillMs_ = 0;
        form_.unsetCursor();
        return;
    }
    stillMs_ += CursorPollMs;
    if (stillMs_ >= CursorIdleMs) form_.setCursor(Qt::BlankCursor);
}

}  // namespace qv::app
