#pragma once
// The frame rate shown by --fps: frames counted over about a second, drawn
// as a line of white text on black in the bottom-left corner.
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

namespace qv::saver {

class FpsMeter {
public:
    FpsMeter();
    // Counts one frame shown; the text changes once a second has passed.
    void CountFrame();
    QString Text() const { return text_; }

private:
    QElapsedTimer clock_;
    int frames_ = 0;
    QString text_ = "FPS: -";
};

// The text in a box of its own size (plus a margin), white on black.
QImage FpsOverlay(const QString& text);

// Where the box goes in a window of the given size.
QPoint FpsCorner(const QSize& window, const QSize& box);

}  // namespace qv::saver
