#pragma once
// One output's background surface: a wl_surface in the background layer
// (wlr-layer-shell), anchored to all four edges so it takes the output's
// whole size, with an exclusive zone of -1 so panels do not push it
// aside, and two wl_shm buffers to draw into by turns.
#include <cstdint>
#include <string>

#include "picture/screen_layout.h"
#include "wayland/shm_buffer.h"

struct wl_output;
struct wl_surface;
struct zwlr_layer_surface_v1;
struct zxdg_output_v1;

namespace qv::wayland {

struct Globals;

class LayerOutput {
public:
    LayerOutput(Globals& globals, uint32_t name, wl_output* output);
    ~LayerOutput();
    LayerOutput(const LayerOutput&) = delete;
    LayerOutput& operator=(const LayerOutput&) = delete;

    uint32_t GlobalName() const { return name_; }
    const std::string& Name() const { return outputName_; }
    // Where the output lies in the compositor's layout, and the size the
    // compositor gave the background surface.
    ScreenArea Area() const;
    // Configured, with buffers: it can show a picture.
    bool Ready() const { return configured_ && buffers_[0].Exists(); }
    bool Closed() const { return closed_; }
    // Whether the compositor told where the output lies (xdg-output).
    bool Positioned() const { return positioned_; }
    wl_surface* Surface() const { return surface_; }

    // A free buffer to draw into, or nullptr while the compositor holds
    // both; Commit hands the one drawn to the compositor.
    ShmBuffer* FreeBuffer();
    void Commit(ShmBuffer& drawn);

    // The protocol's events, from the listeners.
    void OnConfigure(uint32_t serial, uint32_t width, uint32_t height);
    void OnClosed() { closed_ = true; }
    void OnPosition(int32_t x, int32_t y);
    void OnName(const char* name) { outputName_ = name ? name : ""; }

private:
    void MakeLayerSurface();

    Globals& globals_;
    uint32_t name_;
    wl_output* output_;
    zxdg_output_v1* xdgOutput_ = nullptr;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    ShmBuffer buffers_[2];
    std::string outputName_;
    int32_t x_ = 0, y_ = 0;
    int32_t width_ = 0, height_ = 0;
    bool positioned_ = false;  // the compositor said where the output lies
    bool configured_ = false;
    bool closed_ = false;
};

}  // namespace qv::wayland
