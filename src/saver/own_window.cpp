/*
 * Shows frames in a Qt window of the saver's own. Show only stores the frame and asks for a
 * repaint; paintEvent draws it later, and closing makes Refresh return false, which ends the frame
 * loop.
 */
#include "saver/own_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include "saver/fps_meter.h"

namespace qv::saver {

OwnWindow::OwnWindow() {
    setTitle("Quilvane Surface");
    setCursor(Qt::BlankCursor);
}

QSize OwnWindow::DeviceSize() const { return size() * devicePixelRatio(); }

void OwnWindow::Show(const QImage& picture, const PictureFit& fit, const QString& fpsText) {
    // Only the address is kept, so the caller's image must live on until it is painted or
    // replaced.
    picture_ = &picture;
    fit_ = fit;
    fpsText_ = fpsText;
    update();
}

void OwnWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::black);
    if (!picture_) return;
    // The picture is in device pixels: drawn at the device-pixel ratio, its
    // pixels land on the screen's one for one.
    const qreal ratio = devicePixelRatio();
    // The ratio is set on a copy, as the caller's image is const.
    QImage shown = *picture_;
    shown.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(fit_.Left / ratio, fit_.Top / ratio), shown);
    if (!fpsText_.isEmpty()) {
        QImage box = FpsOverlay(fpsText_);
        const QPoint corner = FpsCorner(DeviceSize(), box.size());
        box.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(corner.x() / ratio, corner.y() / ratio), box);
    }
}

void OwnWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Q) close();
}

void OwnWindow::mousePressEvent(QMouseEvent*) { close(); }

bool OwnWindow::event(QEvent* event) {
    // Keys, clicks and the window system's own close all arrive here.
    if (event->type() == QEvent::Close) closed_ = true;
    return QRasterWindow::event(event);
}

}  // namespace qv::saver
