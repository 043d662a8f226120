/*
 * Shares pixel memory with the compositor: Create makes a memory file, maps it and wraps it in a
 * wl_buffer, and Destroy undoes this. MarkBusy and the release event pass the pixels back and
 * forth. Create can be called again for a new size, as it drops the old buffer first.
 */
#include "wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace qv::wayland {

namespace {

const wl_buffer_listener BufferListener{&ShmBuffer::OnRelease};

}  // namespace

void ShmBuffer::OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

ShmBuffer::~ShmBuffer() { Destroy(); }

bool ShmBuffer::Create(wl_shm* shm, int32_t width, int32_t height, std::string& reason) {
    Destroy();
    if (width <= 0 || height <= 0) {
        reason = "the output has no size yet";
        return false;
    }
    // Four bytes a pixel, rows without padding: 1920 x 1080 gives a stride of 7680 and 8294400
    // bytes.
    const int32_t stride = width * 4;
    bytes_ = size_t(stride) * size_t(height);
    const int fd = memfd_create("quilvane-background", MFD_CLOEXEC);
    // A new memory file is empty and needs its length before the mapping can be touched.
    if (fd < 0 || ftruncate(fd, off_t(bytes_)) != 0) {
        reason = std::string("no memory for a picture of ") + std::to_string(width) + " x " + std::to_string(height) +
                 ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
        reason = std::string("cannot map the picture's memory: ") + std::strerror(errno);
        // MAP_FAILED is not null, so Destroy would try to unmap it.
        memory_ = nullptr;
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(bytes_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory: the pool and the file go at once.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer_, &BufferListener, this);
    pixels_ = {static_cast<uint32_t*>(memory_), width, height, width};
    busy_ = false;
    return true;
}

// Resets every field, so a second call does nothing. A destroyed buffer gets no release event,
// hence busy_ is cleared here.
void ShmBuffer::Destroy() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (memory_) munmap(memory_, bytes_);
    buffer_ = nullptr;
    memory_ = nullptr;
    bytes_ = 0;
    pixels_ = {};
    busy_ = false;
}

}  // namespace qv::wayland
