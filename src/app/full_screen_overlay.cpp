/*
 * Lays a one-line label over the main window in full screen, written from the session's running
 * state and the status text. Entering full screen, a command action or a key press leads to Poke,
 * which fills and shows the label and starts two timers: one rewrites the text twice a second, the
 * other hides the label unless the surface is stopped. Leaving full screen hides it at once.
 */
#include "app/full_screen_overlay.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include "app/full_screen.h"
#include "app/main_window.h"
#include "app/shortcuts.h"

namespace qv::app {

namespace {

// The clock follows the run while the line is in view.
constexpr int RefreshMs = 500;
constexpr int TopMargin = 24;
const char* const OverlayLook =
    "QLabel { color: white; background-color: rgba(0, 0, 0, 170); border: 1px solid rgba(255, 255, 255, 90);"
    " border-radius: 6px; padding: 6px 14px; font-size: 16px; }";

}  // namespace

QString OverlayText(bool running, const QString& clock) {
    const QString dot = QString::fromUtf8(" \u00B7 ");
    QString text = (running ? QString("Running") : QString("Stopped")) + dot + clock;
    if (!running) text += dot + "Space to start";
    return text + dot + "Esc to leave";
}

FullScreenOverlay::FullScreenOverlay(MainWindow& form, FullScreenView& view, const Shortcuts& keys)
    : QObject(&form), form_(form), view_(view), label_(new QLabel(&form)), hideTimer_(new QTimer(this)),
      refreshTimer_(new QTimer(this)) {
    setObjectName("FullScreenOverlay");
    label_->setObjectName("FullScreenOverlayLabel");
    label_->setStyleSheet(OverlayLook);
    // Clicks on the line go through to what lies beneath it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->hide();
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(ShownMs);
    connect(hideTimer_, &QTimer::timeout, this, [this] {
        // A stopped surface keeps saying so.
        if (!form_.session().Running()) return;
        label_->hide();
        refreshTimer_->stop();
    });
    refreshTimer_->setInterval(RefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &FullScreenOverlay::Refresh);
    connect(&view_, &FullScreenView::changed, this, [this] {
        // The signal also comes when only the fit changes; a line already in view then keeps its
        // remaining time here.
        if (view_.IsOn() && !label_->isVisible()) Poke();
        if (!view_.IsOn()) {
            label_->hide();
            refreshTimer_->stop();
        }
    });
    // After each command key, once the command has run.
    for (QAction* action : keys.All())
        connect(action, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, &FullScreenOverlay::Poke); });
    form_.installEventFilter(this);
}

void FullScreenOverlay::Poke() {
    // The event filter stays installed outside full screen too, so ordinary key presses end here.
    if (!view_.IsOn()) return;
    Refresh();
    label_->show();
    label_->raise();
    // Starting a running timer restarts it: a key 3 s after the last one gives the line another
    // full 4 s.
    hideTimer_->start();
    refreshTimer_->start();
}

bool FullScreenOverlay::IsShown() const { return label_->isVisible(); }
QString FullScreenOverlay::Text() const { return label_->text(); }

bool FullScreenOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form_) {
        if (event->type() == QEvent::KeyPress) Poke();
        if (event->type() == QEvent::Resize && label_->isVisible()) Place();
    }
    return false;
}

void FullScreenOverlay::Refresh() {
    // The status bar's clock panel goes on being kept while it is hidden.
    label_->setText(OverlayText(form_.session().Running(), form_.Status(1).trimmed()));
    Place();
}

void FullScreenOverlay::Place() {
    label_->adjustSize();
    // Centred with the width adjustSize has just set: a 300-pixel label in a 1920-pixel window
    // goes to x = 810.
    label_->move((form_.width() - label_->width()) / 2, TopMargin);
}

}  // namespace qv::app
