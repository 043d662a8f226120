/*
 * Turns the seat's raw events into the owner's Pressed, KeyPressed and KeyboardFocus callbacks.
 * The capabilities decide which devices are held; pointer enter and motion store the surface and
 * place, and a later button event combines them into a SurfacePress. Key presses and focus changes
 * pass straight through. Each callback is tested when its event comes, so the owner's user may set
 * it late or not at all.
 */
#include "wayland/seat_input.h"

#include <unistd.h>
#include <wayland-client.h>

#include "wayland/layer_background.h"

namespace qv::wayland {

namespace {

Seat& Of(void* data) { return *static_cast<Seat*>(data); }

// Every event of the versions bound (seat 4 at most) has a handler:
// libwayland calls each one it is sent.
const wl_pointer_listener PointerListener = [] {
    wl_pointer_listener l{};
    l.enter = [](void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        Seat& seat = Of(data);
        seat.PointerOver = surface;
        seat.X = wl_fixed_to_double(x);
        seat.Y = wl_fixed_to_double(y);
    };
    l.leave = [](void* data, wl_pointer*, uint32_t, wl_surface*) { Of(data).PointerOver = nullptr; };
    l.motion = [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        Of(data).X = wl_fixed_to_double(x);
        Of(data).Y = wl_fixed_to_double(y);
    };
    // A button event carries neither surface nor place, so both come from the last enter or
    // motion. Releases are ignored.
    l.button = [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        Seat& seat = Of(data);
        if (state != WL_POINTER_BUTTON_STATE_PRESSED || !seat.PointerOver || !seat.Owner.Pressed) return;
        // Looked up at each press, because indexes shift when an output goes.
        const int output = seat.Owner.OutputOf(seat.PointerOver);
        if (output >= 0) seat.Owner.Pressed(SurfacePress{output, seat.X, seat.Y, button});
    };
    l.axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {};
    return l;
}();

// The keymap's file descriptor belongs to the client and would leak if it were not closed.
const wl_keyboard_listener KeyboardListener = [] {
    wl_keyboard_listener l{};
    // The keys are read by their Linux input codes, which need no keymap.
    l.keymap = [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); };
    l.enter = [](void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
        if (Of(data).Owner.KeyboardFocus) Of(data).Owner.KeyboardFocus(true);
    };
    l.leave = [](void* data, wl_keyboard*, uint32_t, wl_surface*) {
        if (Of(data).Owner.KeyboardFocus) Of(data).Owner.KeyboardFocus(false);
    };
    // Wayland leaves key repeat to the client, and repeat_info is ignored here: a held key calls
    // KeyPressed once.
    l.key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED && Of(data).Owner.KeyPressed) Of(data).Owner.KeyPressed(key);
    };
    l.modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {};
    l.repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {};
    return l;
}();

const wl_seat_listener SeatListener = [] {
    wl_seat_listener l{};
    l.capabilities = [](void* data, wl_seat*, uint32_t capabilities) { Of(data).OnCapabilities(capabilities); };
    l.name = [](void*, wl_seat*, const char*) {};
    return l;
}();

}  // namespace

// The capabilities arrive with a later dispatch; until then Pointer and Keyboard are null.
Seat::Seat(LayerBackground& owner, wl_seat* seat) : Owner(owner), Handle(seat) {
    wl_seat_add_listener(Handle, &SeatListener, this);
}

Seat::~Seat() {
    if (Pointer) wl_pointer_release(Pointer);
    if (Keyboard) wl_keyboard_release(Keyboard);
    wl_seat_release(Handle);
}

// capabilities is the full present set, not a change: 3 (pointer 1, keyboard 2) makes both
// devices, a following 1 drops the keyboard, and a repeated 1 does nothing.
void Seat::OnCapabilities(uint32_t capabilities) {
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !Pointer) {
        Pointer = wl_seat_get_pointer(Handle);
        wl_pointer_add_listener(Pointer, &PointerListener, this);
    } else if (!pointer && Pointer) {
        wl_pointer_release(Pointer);
        Pointer = nullptr;
        // No leave event comes for a released pointer, so the surface is forgotten here.
        PointerOver = nullptr;
    }
    if (keyboard && !Keyboard) {
        Keyboard = wl_seat_get_keyboard(Handle);
        wl_keyboard_add_listener(Keyboard, &KeyboardListener, this);
    } else if (!keyboard && Keyboard) {
        wl_keyboard_release(Keyboard);
        Keyboard = nullptr;
    }
}

}  // namespace qv::wayland
