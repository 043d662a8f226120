#pragma once
// quilvane --desktop on a Wayland compositor with the layer shell: the
// surface's picture goes to a background surface on every output
// (wayland/layer_background.h), spanned, mirrored or on the first output,
// and follows outputs plugged in or out. The main window stays hidden.
//
// Its keys work where the compositor gives the background the keyboard (on
// a click, where it supports that): Escape leaves, Space starts and stops,
// and the window's other single keys. The first press on a background only
// takes the focus; a press while it has the focus selects a biot.
#include <QObject>
#include <QString>
#include <memory>

#include "picture/screen_layout.h"

class QSocketNotifier;

namespace qv::wayland {
class LayerBackground;
struct SurfacePress;
}  // namespace qv::wayland

namespace qv::app {

class MainWindow;

class WaylandDesktop : public QObject {
    Q_OBJECT
public:
    // Connects to the compositor of WAYLAND_DISPLAY; nullptr, with the
    // reason, when there is none or it has no layer shell.
    static WaylandDesktop* Start(MainWindow& form, ScreenUse use, QString& reason);
    ~WaylandDesktop() override;

    void SetUse(ScreenUse use);
    // Draws the main window's picture on the outputs.
    void Present();
    // What the compositor's outputs are, for the tests: name and area.
    QString Describe() const;

signals:
    // The compositor went away: the background cannot go on.
    void lost(const QString& reason);

private:
    WaylandDesktop(MainWindow& form, std::unique_ptr<wayland::LayerBackground> background, ScreenUse use);
    void OnReadable();
    void OnPress(const wayland::SurfacePress& press);
    void OnKey(uint32_t code);

    MainWindow& form_;
    std::unique_ptr<wayland::LayerBackground> background_;
    QSocketNotifier* readable_;
    ScreenUse use_;
    bool armed_ = false;  // a first press was taken since the keyboard came
};

// Whether the session is a Wayland one (WAYLAND_DISPLAY set, or Qt itself
// on Wayland), where the layer shell is tried first.
bool OnWaylandSession();

}  // namespace qv::app
