#pragma once
// The compositor's globals the background uses, bound once from the
// registry and shared by the outputs. Not owned by the outputs.
#include <cstdint>
#include <string>

struct wl_compositor;
struct wl_display;
struct wl_shm;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;

namespace qv::wayland {

struct Globals {
    wl_display* Display = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_shm* Shm = nullptr;
    zwlr_layer_shell_v1* LayerShell = nullptr;
    uint32_t LayerShellVersion = 0;
    zxdg_output_manager_v1* OutputManager = nullptr;  // optional: the outputs' positions
    std::string LastProblem;                          // what went wrong last, for the caller to say
};

}  // namespace qv::wayland
