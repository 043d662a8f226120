#include "app/background_mirror.h"

#include <QImage>

#include "app/full_screen.h"
#include "app/widgets.h"
#include "app/x11_desktop_window.h"

namespace qv::app {

BackgroundMirror::BackgroundMirror(const QImage& picture)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint),
      picture_(picture),
      view_(new ImageView(this)) {
    setObjectName("BackgroundMirror");
    view_->setObjectName("MirrorImage");
    setWindowTitle("Quilvane Surface Mirror");
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // The hints go on while the native window is still unmapped.
    MarkAsDesktopWindow(winId());
}

void BackgroundMirror::Show(const ScreenPicture& shown, int biotSize) {
    shown_ = shown;
    biotSize_ = std::max(biotSize, 1);
    setGeometry(shown.Screen.X, shown.Screen.Y, shown.Screen.Width, shown.Screen.Height);
    show();
    Refresh(biotSize_);
}

// The fit is worked out at this monitor's own scale factor, so each cell
// covers the same whole number of its device pixels.
void BackgroundMirror::Refresh(int biotSize) {
    biotSize_ = std::max(biotSize, 1);
    if (picture_.isNull()) return;
    const int columns = picture_.width() / biotSize_, rows = picture_.height() / biotSize_;
    const int cell = FittedCellPixels(size() * devicePixelRatioF(), columns, rows);
    if (view_->Image() != &picture_) view_->SetImage(&picture_);
    view_->SetCellScale(cell, biotSize_);
    view_->move((width() - view_->width()) / 2, (height() - view_->height()) / 2);
    view_->update();
}

}  // namespace qv::app
