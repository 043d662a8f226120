#pragma once
// A window on one more monitor while the background is mirrored: frameless,
// of the desktop type, beneath every other window, showing the main
// window's picture fitted to this monitor. It only paints: the picture is
// the main window's, drawn from the surface there.
#include <QWidget>

#include "picture/screen_layout.h"

class QImage;

namespace qv::app {

class ImageView;

class BackgroundMirror : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundMirror(const QImage& picture);

    // Covers the monitor of `shown` and places the picture as it says.
    void Show(const ScreenPicture& shown, int biotSize);
    // The picture changed (a load may bring another biot size): painted
    // again.
    void Refresh(int biotSize);
    const ScreenPicture& Shown() const { return shown_; }

private:
    const QImage& picture_;
    ImageView* view_;
    ScreenPicture shown_;
    int biotSize_ = 1;
};

}  // namespace qv::app
