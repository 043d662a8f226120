/*
 * Shows the main window's picture on a Wayland background layer and brings presses and keys from
 * there back to the window. Start makes the connection; after that Qt's event loop drives it, with
 * a notifier for incoming events and a flush before each wait. Present runs again whenever the
 * window shows a new picture, the outputs change or the use changes.
 */
#include "app/wayland_desktop.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QTimer>

#include "app/input_keys.h"
#include "app/main_window.h"
#include "wayland/layer_background.h"

namespace qv::app {

namespace {

// The picture as the picture core reads it: QImage's RGB32 is its layout.
PixelBuffer PixelsOf(const QImage& image) {
    // Any other format gives an empty buffer with null Pixels, which Present takes as nothing to
    // show.
    if (image.isNull() || image.format() != QImage::Format_RGB32) return {};
    // Only read: the copy into the outputs' buffers never writes here.
    auto* pixels = reinterpret_cast<uint32_t*>(const_cast<uchar*>(image.constBits()));
    // The last value is the row length in pixels, not bytes: at four bytes a pixel, a row of 2560
    // bytes gives 640.
    return {pixels, image.width(), image.height(), int32_t(image.bytesPerLine() / 4)};
}

}  // namespace

bool OnWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Returns null and fills reason when the connection fails; otherwise the new object is a child of
// form, which deletes it.
WaylandDesktop* WaylandDesktop::Start(MainWindow& form, ScreenUse use, QString& reason) {
    std::string why;
    std::unique_ptr<wayland::LayerBackground> background =
        wayland::LayerBackground::Connect(qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(), why);
    if (!background) {
        reason = QString::fromStdString(why);
        return nullptr;
    }
    return new WaylandDesktop(form, std::move(background), use);
}

WaylandDesktop::WaylandDesktop(MainWindow& form, std::unique_ptr<wayland::LayerBackground> background, ScreenUse use)
    : QObject(&form), form_(form), background_(std::move(background)), use_(use) {
    setObjectName("WaylandDesktop");
    readable_ = new QSocketNotifier(background_->Fd(), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &WaylandDesktop::OnReadable);
    // Qt's own event loop does the waiting: what was asked goes out first.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { background_->Flush(); });
    // Queued, so that Present does not run inside the background's own callback. With this as
    // context, the call is dropped if the object is gone by then.
    background_->OutputsChanged = [this] { QTimer::singleShot(0, this, [this] { Present(); }); };
    background_->Pressed = [this](const wayland::SurfacePress& press) { OnPress(press); };
    background_->KeyPressed = [this](uint32_t code) { OnKey(code); };
    // Losing the keyboard focus disarms the presses, so the next one only arms them again; see
    // OnPress.
    background_->KeyboardFocus = [this](bool focused) {
        if (!focused) armed_ = false;
    };
    connect(&form_, &MainWindow::pictureShown, this, &WaylandDesktop::Present);
    Present();
}

WaylandDesktop::~WaylandDesktop() = default;

void WaylandDesktop::SetUse(ScreenUse use) {
    use_ = use;
    Present();
}

void WaylandDesktop::Present() {
    const PixelBuffer picture = PixelsOf(form_.Picture());
    if (!picture.Pixels) return;
    background_->Present(picture, form_.session().Size().BiotSize, use_);
}

void WaylandDesktop::OnReadable() {
    if (background_->Dispatch()) return;
    // A connection that has ended can stay readable, and the notifier would then fire without end.
    // The reason is copied before lost is queued, so a receiver may delete this object without
    // doing so inside its own notifier's call.
    readable_->setEnabled(false);
    const QString reason = QString::fromStdString(background_->Problem());
    QTimer::singleShot(0, this, [this, reason] { emit lost(reason); });
}

void WaylandDesktop::OnPress(const wayland::SurfacePress& press) {
    // The press that arms selects nothing; cells are selected from the second press on, and only
    // where PicturePoint finds a point of the picture.
    if (!armed_) {
        armed_ = true;
        return;
    }
    if (const auto point = background_->PicturePoint(press)) form_.SelectAt(point->first, point->second);
}

// The key reaches the window's action with that shortcut, as if pressed
// there; queued, so an action that ends the background does not do so
// inside the compositor's events.
void WaylandDesktop::OnKey(uint32_t code) {
    const Qt::Key key = QtKeyOfInputCode(code);
    if (key == Qt::Key_unknown) return;
    const QKeySequence pressed(key);
    // The first enabled action with this shortcut wins and the search stops, so one key press
    // triggers at most one action.
    for (QAction* action : form_.actions())
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            QTimer::singleShot(0, action, [action] { action->trigger(); });
            return;
        }
}

// One line for each output, as in "DP-1 1920,0 2560x1440": name, position, size.
QString WaylandDesktop::Describe() const {
    QStringList lines;
    for (const wayland::OutputInfo& output : background_->Outputs())
        lines << QString("%1 %2,%3 %4x%5")
                     .arg(QString::fromStdString(output.Name))
                     .arg(output.Area.X)
                     .arg(output.Area.Y)
                     .arg(output.Area.Width)
                     .arg(output.Area.Height);
    return lines.join('\n');
}

}  // namespace qv::app
