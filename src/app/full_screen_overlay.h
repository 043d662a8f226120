#pragma once
// What full screen says of itself: with the strip and the status bar
// hidden, a brief line over the surface (a few seconds after entering and
// after each key) tells whether it runs, its clock and how to leave. A
// stopped surface keeps the line in view, with how to start it, so that a
// surface opened full screen and stopped never looks like a hung one.
#include <QObject>
#include <QString>

class QLabel;
class QTimer;

namespace qv::app {

class FullScreenView;
class MainWindow;
class Shortcuts;

// The overlay's line: "Running · T 1234 · Esc to leave", or "Stopped ·
// T 1234 · Space to start · Esc to leave".
QString OverlayText(bool running, const QString& clock);

class FullScreenOverlay : public QObject {
    Q_OBJECT
public:
    FullScreenOverlay(MainWindow& form, FullScreenView& view, const Shortcuts& keys);

    // Shows the line for a while (in full screen only).
    void Poke();
    bool IsShown() const;
    QString Text() const;

    // How long the line stays after the last key while the surface runs.
    static constexpr int ShownMs = 4000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void Place();

    MainWindow& form_;
    FullScreenView& view_;
    QLabel* label_;
    QTimer* hideTimer_;
    QTimer* refreshTimer_;
};

}  // namespace qv::app
