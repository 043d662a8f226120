#pragma once
// One wl_shm buffer of XRGB8888 pixels in an anonymous memory file, seen
// by the client as a PixelBuffer. The compositor reads it after a commit
// until it sends release: the buffer is Busy until then and must not be
// drawn into.
#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/pixel_buffer.h"

struct wl_buffer;
struct wl_shm;

namespace qv::wayland {

class ShmBuffer {
public:
    ShmBuffer() = default;
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    // A buffer of width x height; false, with the reason, when the memory
    // or the compositor's pool cannot be had.
    bool Create(wl_shm* shm, int32_t width, int32_t height, std::string& reason);
    void Destroy();

    bool Exists() const { return buffer_ != nullptr; }
    bool Busy() const { return busy_; }
    // The next commit hands the buffer to the compositor.
    void MarkBusy() { busy_ = true; }
    wl_buffer* Handle() const { return buffer_; }
    PixelBuffer Pixels() const { return pixels_; }

    // The compositor's release (wl_buffer_listener).
    static void OnRelease(void* data, wl_buffer* buffer);

private:

    wl_buffer* buffer_ = nullptr;
    void* memory_ = nullptr;
    size_t bytes_ = 0;
    PixelBuffer pixels_;
    bool busy_ = false;
};

}  // namespace qv::wayland
