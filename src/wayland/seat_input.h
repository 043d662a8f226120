#pragma once
// The seat's pointer and keyboard, as far as the background listens: a
// button pressed over one of its surfaces, and keys while a surface has the
// keyboard focus (which the compositor gives on a click, on demand).
#include <cstdint>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

namespace qv::wayland {

class LayerBackground;

struct Seat {
    Seat(LayerBackground& owner, wl_seat* seat);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    void OnCapabilities(uint32_t capabilities);

    LayerBackground& Owner;
    wl_seat* Handle;
    wl_pointer* Pointer = nullptr;
    wl_keyboard* Keyboard = nullptr;
    wl_surface* PointerOver = nullptr;  // the surface under the pointer, or none
    double X = 0, Y = 0;                // the pointer's place on it
};

}  // namespace qv::wayland
