#pragma once
// A Wayland compositor that offers nothing, in a thread of the test: its
// socket in a folder of its own, so a client finds a compositor but none
// of the globals a background needs, as on a desktop without the layer
// shell.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

struct wl_display;

namespace qv::test {

class FakeCompositor {
public:
    // Listens in runtimeFolder (created, mode 700); false when it cannot.
    bool Start(const std::filesystem::path& runtimeFolder);
    ~FakeCompositor();
    // The socket's whole path, which WAYLAND_DISPLAY may name.
    std::string Socket() const { return socket_; }

private:
    wl_display* display_ = nullptr;
    std::thread loop_;
    std::atomic<bool> stop_{false};
    std::string socket_;
};

}  // namespace qv::test
