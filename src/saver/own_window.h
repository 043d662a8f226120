#pragma once
// The saver's own full-screen window, for trying it out without a
// screensaver: Escape, Q or a click ends it.
#include <QImage>
#include <QRasterWindow>

#include "saver/picture_target.h"

namespace qv::saver {

class OwnWindow : public QRasterWindow, public PictureTarget {
public:
    OwnWindow();

    bool Refresh() override { return !closed_; }
    QSize DeviceSize() const override;
    void Show(const QImage& picture, const PictureFit& fit, const QString& fpsText) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    const QImage* picture_ = nullptr;
    PictureFit fit_;
    QString fpsText_;
    bool closed_ = false;
};

}  // namespace qv::saver
