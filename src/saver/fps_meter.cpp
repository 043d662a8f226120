/*
 * Counts frames into a rate text, and draws and places the box that shows it.
 */
#include "saver/fps_meter.h"

#include <QFontMetrics>
#include <QPainter>

namespace qv::saver {

namespace {
constexpr int Margin = 4;
constexpr qint64 MeasuredMilliseconds = 1000;
}  // namespace

FpsMeter::FpsMeter() { clock_.start(); }

void FpsMeter::CountFrame() {
    ++frames_;
    const qint64 elapsed = clock_.elapsed();
    if (elapsed < MeasuredMilliseconds) return;
    // Divides by the time really elapsed, not by a nominal second: 31 frames in 1033 ms give "FPS:
    // 30.0".
    text_ = QString::asprintf("FPS: %.1f", frames_ * 1000.0 / double(elapsed));
    frames_ = 0;
    clock_.restart();
}

QImage FpsOverlay(const QString& text) {
    QFont font;
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    QImage box(metrics.horizontalAdvance(text) + 2 * Margin, metrics.height() + 2 * Margin, QImage::Format_RGB32);
    box.fill(Qt::black);
    QPainter painter(&box);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // drawText takes the baseline, hence the ascent.
    painter.drawText(Margin, Margin + metrics.ascent(), text);
    return box;
}

QPoint FpsCorner(const QSize& window, const QSize& box) {
    // In a window lower than the box, its top stays visible.
    return QPoint(Margin, std::max(0, window.height() - box.height() - Margin));
}

}  // namespace qv::saver
