#pragma once
// The desktop's background on a Wayland compositor that offers
// wlr-layer-shell (sway, Hyprland, river, labwc, KWin): one background-layer
// surface on each output, filled with the surface's picture through the
// picture core, spanned or mirrored as on X11 (picture/screen_layout.h).
// Outputs plugged in or out while it runs get or lose their surface.
//
// Single-threaded: the caller watches Fd() in its own event loop, calls
// Dispatch() when it is readable and Flush() before it waits again. The
// callbacks run inside Dispatch().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picture/pixel_buffer.h"
#include "picture/screen_layout.h"

struct wl_output;
struct wl_registry;

namespace qv::wayland {

class LayerOutput;
struct Globals;
struct Seat;

// An output as the background sees it.
struct OutputInfo {
    std::string Name;  // "HEADLESS-1", "DP-2", ...; empty when the compositor gives none
    ScreenArea Area;   // its place in the layout and the size of its background surface
    bool Ready = false;
};

// A press on a background surface, in the surface's own coordinates.
struct SurfacePress {
    int Output = -1;  // index into Outputs()
    double X = 0, Y = 0;
    uint32_t Button = 0;  // Linux input code: 0x110 left, 0x111 right
};

class LayerBackground {
public:
    // Connects to the compositor named by `display` (WAYLAND_DISPLAY's rule
    // when empty) and puts a background surface on every output. nullptr,
    // with the reason, when no compositor answers or it lacks wl_compositor,
    // wl_shm or zwlr_layer_shell_v1.
    static std::unique_ptr<LayerBackground> Connect(const std::string& display, std::string& reason);
    ~LayerBackground();
    LayerBackground(const LayerBackground&) = delete;
    LayerBackground& operator=(const LayerBackground&) = delete;

    int Fd() const;
    // Reads and handles what the compositor sent; false, with Problem()
    // saying why, once the connection is lost.
    bool Dispatch();
    void Flush();
    // Waits until the compositor has answered all that was asked.
    bool Roundtrip();
    const std::string& Problem() const;

    // Draws the picture (cells of biotSize pixels) on every ready output
    // and commits it. An output whose buffers the compositor still holds
    // is skipped: it gets the next picture.
    void Present(const PixelBuffer& picture, int32_t biotSize, ScreenUse use);
    std::vector<OutputInfo> Outputs() const;
    uint32_t LayerShellVersion() const;

    // The picture pixel (at biot size) under a press, as last presented;
    // nothing where the press is beside the picture.
    std::optional<std::pair<int32_t, int32_t>> PicturePoint(const SurfacePress& press) const;

    // What happened; each is called from Dispatch().
    std::function<void(const SurfacePress&)> Pressed;
    std::function<void(uint32_t key)> KeyPressed;  // Linux input code: 1 Escape, 57 Space
    std::function<void(bool focused)> KeyboardFocus;
    // An output came, went or changed size: the picture wants presenting.
    std::function<void()> OutputsChanged;

    // The registry's events and the seat's, from the listeners.
    void OnGlobal(uint32_t name, const char* interface, uint32_t version);
    void OnGlobalRemoved(uint32_t name);
    int OutputOf(const void* surface) const;
    void NoteOutputsChanged();

private:
    LayerBackground();
    std::vector<ScreenPicture> Plan(int32_t columns, int32_t rows, ScreenUse use) const;
    std::vector<ScreenArea> Areas() const;
    void AfterEvents();
    bool Handled(int dispatched);

    std::unique_ptr<Globals> globals_;
    wl_registry* registry_ = nullptr;
    std::vector<std::pair<uint32_t, wl_output*>> pending_;  // outputs listed before the layer shell
    std::unique_ptr<Seat> seat_;
    std::vector<std::unique_ptr<LayerOutput>> outputs_;
    std::vector<ScreenPicture> lastPlan_;  // as last presented, one entry per output
    int32_t lastBiotSize_ = 1;
    bool changed_ = false;
};

}  // namespace qv::wayland
