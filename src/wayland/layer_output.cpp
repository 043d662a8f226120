/*
 * Turns one wl_output into a background surface that can show pictures. The constructor creates
 * the surface and commits it without a buffer; the compositor's configure then sets the size and
 * makes the two buffers, after which FreeBuffer and Commit come into use. Place and name arrive
 * through xdg-output when that is offered. When the compositor closes the surface, only a flag is
 * raised, for the owner to act on.
 */
#include "wayland/layer_output.h"

#include <wayland-client.h>

#include "wayland/globals.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace qv::wayland {

namespace {

const zwlr_layer_surface_v1_listener LayerListener = [] {
    zwlr_layer_surface_v1_listener l{};
    l.configure = [](void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
        static_cast<LayerOutput*>(data)->OnConfigure(serial, width, height);
    };
    l.closed = [](void* data, zwlr_layer_surface_v1*) { static_cast<LayerOutput*>(data)->OnClosed(); };
    return l;
}();

// Every event of the versions bound (at most 3) has a handler: libwayland
// calls each one it is sent.
const zxdg_output_v1_listener XdgOutputListener = [] {
    zxdg_output_v1_listener l{};
    l.logical_position = [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        static_cast<LayerOutput*>(data)->OnPosition(x, y);
    };
    l.logical_size = [](void*, zxdg_output_v1*, int32_t, int32_t) {};
    l.done = [](void*, zxdg_output_v1*) {};
    l.name = [](void* data, zxdg_output_v1*, const char* name) { static_cast<LayerOutput*>(data)->OnName(name); };
    l.description = [](void*, zxdg_output_v1*, const char*) {};
    return l;
}();

constexpr uint32_t AllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                              ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// Keyboard focus on demand (a click gives it) came with version 4.
constexpr uint32_t OnDemandVersion = 4;

}  // namespace

// Takes over output, which the destructor gives up, and keeps a reference to globals, which must
// outlive it. Without an output manager the name stays empty and Positioned() false.
LayerOutput::LayerOutput(Globals& globals, uint32_t name, wl_output* output)
    : globals_(globals), name_(name), output_(output) {
    if (globals_.OutputManager) {
        xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(globals_.OutputManager, output_);
        zxdg_output_v1_add_listener(xdgOutput_, &XdgOutputListener, this);
    }
    MakeLayerSurface();
}

LayerOutput::~LayerOutput() {
    buffers_[0].Destroy();
    buffers_[1].Destroy();
    // The layer surface goes before the wl_surface it gives a role to.
    if (layer_) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_) wl_surface_destroy(surface_);
    if (xdgOutput_) zxdg_output_v1_destroy(xdgOutput_);
    // release tells the compositor and exists from wl_output version 3; on an older one destroy
    // just drops the client's side.
    if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output_);
    else
        wl_output_destroy(output_);
}

void LayerOutput::MakeLayerSurface() {
    surface_ = wl_compositor_create_surface(globals_.Compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(globals_.LayerShell, surface_, output_,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "quilvane");
    zwlr_layer_surface_v1_add_listener(layer_, &LayerListener, this);
    // Size 0 x 0 with all edges anchored: the compositor gives the output's size.
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    // Leaving a dimension at 0 without both of its opposite edges anchored is a protocol error.
    zwlr_layer_surface_v1_set_anchor(layer_, AllEdges);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, globals_.LayerShellVersion >= OnDemandVersion ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                                              : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(surface_);
}

void LayerOutput::OnConfigure(uint32_t serial, uint32_t width, uint32_t height) {
    // The acknowledgement has to go out before the commit that answers this configure.
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    configured_ = true;
    // A repeated size keeps the buffers and their pictures; if they could not be made last time,
    // the same size tries again.
    if (int32_t(width) == width_ && int32_t(height) == height_ && buffers_[0].Exists()) return;
    width_ = int32_t(width);
    height_ = int32_t(height);
    for (ShmBuffer& buffer : buffers_)
        if (!buffer.Create(globals_.Shm, width_, height_, globals_.LastProblem)) {
            // Ready() looks at the first buffer alone, so when the second fails the first must go
            // too.
            buffers_[0].Destroy();
            buffers_[1].Destroy();
            return;
        }
}

// 0, 0 is a valid place, hence the separate flag.
void LayerOutput::OnPosition(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
    positioned_ = true;
}

ScreenArea LayerOutput::Area() const { return {x_, y_, width_, height_}; }

ShmBuffer* LayerOutput::FreeBuffer() {
    if (!Ready()) return nullptr;
    for (ShmBuffer& buffer : buffers_)
        if (!buffer.Busy()) return &buffer;
    return nullptr;
}

// drawn must be one of this output's own buffers. No buffer scale is set, so a buffer pixel is one
// surface unit and press coordinates fit the plan directly. The requests wait in the client's
// queue until a flush.
void LayerOutput::Commit(ShmBuffer& drawn) {
    drawn.MarkBusy();
    wl_surface_attach(surface_, drawn.Handle(), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
    wl_surface_commit(surface_);
}

}  // namespace qv::wayland
