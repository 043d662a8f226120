#pragma once
// Where the saver's frames go: a window of someone else's (the
// screensaver's, a settings program's preview, the root window) or one of
// its own. Sizes are in device pixels, the picture's own unit.
#include <QImage>
#include <QSize>
#include <QString>

#include "saver/surface_fit.h"

namespace qv::saver {

class PictureTarget {
public:
    virtual ~PictureTarget() = default;
    // Takes in what the window system said since the last call (size
    // changes, exposures). False once the window is gone for good.
    virtual bool Refresh() = 0;
    virtual QSize DeviceSize() const = 0;
    // Shows the picture placed by fit, black around it, and the frame-rate
    // text in the bottom-left corner unless it is empty.
    virtual void Show(const QImage& picture, const PictureFit& fit, const QString& fpsText) = 0;
};

}  // namespace qv::saver
