/*
 * Paints the saver's frames on an X window it did not create, over its own xcb connection. Open
 * connects, and TakeWindow checks the pixel layout, records depth and size, and selects events
 * before the object is handed out. After that Refresh drains the queued events into size_,
 * needsClearing_ and gone_, and Show acts on those three. Show paints black around the picture,
 * then the picture, then the frame-rate box, and flushes once at the end.
 */
#include "saver/foreign_window.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "saver/fps_meter.h"

namespace qv::saver {

namespace {

// A reply freed on leaving scope, as xcb hands them over in malloc'd memory.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Searches every screen, since the window may lie on another than the default one. The result
// points into the connection's setup data, so it must not outlive the connection.
xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth))
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
                if (visual.data->visual_id == id) return visual.data;
    return nullptr;
}

int BitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        if (format.data->depth == depth) return format.data->bits_per_pixel;
    // No format for this depth: 0 never equals the 32 asked for, so the window is refused.
    return 0;
}

// The renderer writes 0xffRRGGBB words; a window takes them as they are
// when its pixels are 32-bit, little-endian, 8 bits a primary in that order.
bool TakesRendererPixels(const xcb_setup_t* setup, uint8_t depth, const xcb_visualtype_t* visual) {
    return visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0xff00 && visual->blue_mask == 0xff && (depth == 24 || depth == 32) &&
           BitsPerPixel(setup, depth) == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

}  // namespace

std::unique_ptr<ForeignWindow> ForeignWindow::Open(uint32_t window, std::string& error) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that object must be released too.
        xcb_disconnect(connection);
        error = "cannot connect to the X display (is DISPLAY set?)";
        return nullptr;
    }
    if (window == 0) {
        auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps to the screen the display name selected; the setup lists screens in order.
        for (int i = 0; i < screenNumber && screen.rem; ++i) xcb_screen_next(&screen);
        window = screen.data->root;
    }
    // From here the object owns the connection, so a failing TakeWindow closes it through the
    // destructor.
    std::unique_ptr<ForeignWindow> target(new ForeignWindow(connection, window));
    if (!target->TakeWindow(error)) return nullptr;
    return target;
}

ForeignWindow::ForeignWindow(xcb_connection_t* connection, xcb_window_t window)
    : connection_(connection), window_(window) {}

ForeignWindow::~ForeignWindow() { xcb_disconnect(connection_); }

bool ForeignWindow::TakeWindow(std::string& error) {
    // Waits for the server's answer. With no place given for an error, a missing window shows only
    // as a null reply.
    auto geometry = Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
    auto attributes = Owned(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr));
    if (!geometry || !attributes) {
        error = "there is no window " + Hex(window_);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    if (!TakesRendererPixels(setup, geometry->depth, FindVisual(setup, attributes->visual))) {
        error = "window " + Hex(window_) + " does not have 24-bit true-colour pixels";
        return false;
    }
    // Image puts must name the window's own depth, 24 or 32 here, although a pixel takes 32 bits
    // either way.
    depth_ = geometry->depth;
    size_ = QSize(geometry->width, geometry->height);
    // Size changes, exposures and the window's end come as events; other
    // clients' selections on the window are theirs and stay.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &events);
    // The graphics context is never freed by hand: the server drops it when the connection closes.
    gc_ = xcb_generate_id(connection_);
    const uint32_t black = 0;  // pixel 0 is black in a true-colour visual
    xcb_create_gc(connection_, gc_, window_, XCB_GC_FOREGROUND, &black);
    xcb_flush(connection_);
    return true;
}

int ForeignWindow::SocketDescriptor() const { return xcb_get_file_descriptor(connection_); }

// Handles everything queued without waiting. gone_ is never reset, so once this returns false it
// stays false.
bool ForeignWindow::Refresh() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit only marks events sent by another client; masked off, they are handled like
        // the server's own.
        switch (event->response_type & 0x7f) {
            case 0: {  // an error: the window went away under a request
                const auto* failure = reinterpret_cast<xcb_generic_error_t*>(event);
                if (failure->error_code == XCB_WINDOW || failure->error_code == XCB_DRAWABLE) gone_ = true;
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configure->window == window_) {
                    const QSize size(configure->width, configure->height);
                    // A configure event also comes for a mere move, which needs no new black
                    // border.
                    if (size != size_) needsClearing_ = true;
                    size_ = size;
                }
                break;
            }
            case XCB_EXPOSE: needsClearing_ = true; break;
            case XCB_DESTROY_NOTIFY: gone_ = true; break;
            default: break;
        }
        std::free(event);
    }
    // On a broken connection the poll just returns null and ends the loop, so the failure is asked
    // for separately.
    if (xcb_connection_has_error(connection_)) gone_ = true;
    return !gone_;
}

void ForeignWindow::FillBlack(int x, int y, int width, int height) {
    // Bands beside a picture that reaches the window's edge have no width or height; a negative
    // one would wrap to a huge 16-bit number.
    if (width <= 0 || height <= 0) return;
    const xcb_rectangle_t box{int16_t(x), int16_t(y), uint16_t(width), uint16_t(height)};
    xcb_poly_fill_rectangle(connection_, window_, gc_, 1, &box);
}

// Paints up to four bands and leaves the picture's own area alone, so it does not flash black.
// QRect's bottom() and right() are the last pixel inside, hence the + 1 and - 1. In a 100 by 80
// window with an 80 by 70 picture at (10, 5), bottom() is 74 and the lower band starts at 75, 5
// rows high.
void ForeignWindow::FillAroundPicture(const QRect& picture) {
    const int width = size_.width(), height = size_.height();
    if (picture.isEmpty()) return FillBlack(0, 0, width, height);
    FillBlack(0, 0, width, picture.top());
    FillBlack(0, picture.bottom() + 1, width, height - picture.bottom() - 1);
    FillBlack(0, picture.top(), picture.left(), picture.height());
    FillBlack(picture.right() + 1, picture.top(), width - picture.right() - 1, picture.height());
}

void ForeignWindow::PutImage(const QImage& image, const QRect& source, int x, int y) {
    const QRect part = source & image.rect();
    if (part.isEmpty()) return;
    // The server takes requests up to its limit (in 4-byte words); a large
    // picture goes in bands of whole rows under it.
    const uint64_t limitBytes = uint64_t(xcb_get_maximum_request_length(connection_)) * 4 - 64;
    const uint64_t rowBytes = uint64_t(part.width()) * 4;
    // At most 4 MiB a band, at least one row, and no more rows than a 16-bit height holds. A part
    // 1920 pixels wide has 7680 bytes a row: 546 rows under the 4 MiB cap.
    const int bandRows = int(std::clamp<uint64_t>(std::min<uint64_t>(limitBytes, 4u << 20) / rowBytes, 1, 65535));
    std::vector<uint8_t> band;
    for (int top = part.top(); top <= part.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, part.bottom() + 1 - top);
        const uint8_t* data = image.constScanLine(top) + size_t(part.left()) * 4;
        // Rows that follow each other without gaps are sent straight from the image; a narrower
        // part or padded rows are first packed together in band.
        if (part.width() != image.width() || image.bytesPerLine() != int(rowBytes)) {
            band.resize(size_t(rowBytes) * size_t(rows));
            for (int r = 0; r < rows; ++r)
                std::copy_n(image.constScanLine(top + r) + size_t(part.left()) * 4, rowBytes, band.data() + r * rowBytes);
            data = band.data();
        }
        // Whatever clipping cut from source's left or top shifts the target by as much, so the
        // remaining pixels keep their place.
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(part.width()), uint16_t(rows),
                      int16_t(x + part.left() - source.left()), int16_t(y + top - source.top()), 0, depth_,
                      uint32_t(rowBytes * uint64_t(rows)), data);
    }
}

void ForeignWindow::Show(const QImage& picture, const PictureFit& fit, const QString& fpsText) {
    if (gone_) return;
    const QRect window(QPoint(0, 0), size_);
    // A picture larger than the window has a negative Left or Top. With Left -10 and Width 120 in
    // a window 100 wide, placed covers columns 0 to 99, and the source below becomes columns 10 to
    // 109.
    const QRect placed = QRect(fit.Left, fit.Top, fit.Width, fit.Height) & window;
    const bool moved = fit.Left != lastFit_.Left || fit.Top != lastFit_.Top || fit.Width != lastFit_.Width ||
                       fit.Height != lastFit_.Height;
    // A picture that moved or shrank leaves old pixels outside its new place, so the border is
    // painted again then too.
    if (needsClearing_ || moved) FillAroundPicture(placed);
    needsClearing_ = false;
    lastFit_ = fit;
    // The part of the picture that lies inside the window.
    PutImage(picture, placed.translated(-fit.Left, -fit.Top), placed.left(), placed.top());
    if (!fpsText.isEmpty()) {
        const QImage box = FpsOverlay(fpsText);
        const QPoint corner = FpsCorner(size_, box.size());
        PutImage(box, box.rect(), corner.x(), corner.y());
    }
    // Requests wait in xcb's buffer until flushed; without this the frame could stay unseen.
    xcb_flush(connection_);
}

}  // namespace qv::saver
