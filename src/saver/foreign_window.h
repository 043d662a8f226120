#pragma once
// Drawing on a window that another program made (or on the root window)
// through a connection of the saver's own to the X server: the picture's
// pixels go to the window unchanged by an image put, and the window's size
// changes arrive as configure events.
#include <xcb/xcb.h>

#include <QImage>
#include <memory>
#include <string>

#include "saver/picture_target.h"

namespace qv::saver {

class ForeignWindow : public PictureTarget {
public:
    // Connects to the display of $DISPLAY and takes the window (0: the
    // screen's root window). Nothing, with the reason in error, when there
    // is no display, no such window, or its pixels are not 32-bit words of
    // 8-bit red, green and blue (the renderer's format).
    static std::unique_ptr<ForeignWindow> Open(uint32_t window, std::string& error);
    ~ForeignWindow() override;

    bool Refresh() override;
    QSize DeviceSize() const override { return size_; }
    void Show(const QImage& picture, const PictureFit& fit, const QString& fpsText) override;

    // The connection's socket, for the event loop to watch.
    int SocketDescriptor() const;

private:
    ForeignWindow(xcb_connection_t* connection, xcb_window_t window);
    bool TakeWindow(std::string& error);
    void FillBlack(int x, int y, int width, int height);
    void FillAroundPicture(const QRect& picture);
    // Puts the part of the image inside source at (x, y) of the window.
    void PutImage(const QImage& image, const QRect& source, int x, int y);

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t gc_ = 0;
    uint8_t depth_ = 0;
    QSize size_;
    bool gone_ = false;
    bool needsClearing_ = true;  // after a size change or an exposure
    PictureFit lastFit_;
};

}  // namespace qv::saver
