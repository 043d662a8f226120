/*
 * Serves an empty wl_display from a thread of its own. Start opens the socket on the calling
 * thread, then loop_ alone runs the events until the destructor sets stop_ and joins it. The
 * display is destroyed only after that join, so the two threads do not use it at once.
 */
#include "fake_compositor.h"

#include <wayland-server-core.h>

#include <cstdlib>

namespace qv::test {

bool FakeCompositor::Start(const std::filesystem::path& runtimeFolder) {
    std::filesystem::create_directories(runtimeFolder);
    std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all);
    display_ = wl_display_create();
    if (!display_) return false;
    // The socket goes into XDG_RUNTIME_DIR: the folder is named there for
    // the moment of the call.
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // A copy, since the setenv below may overwrite the string getenv points to.
    const std::string kept = previous ? previous : "";
    setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    const int added = wl_display_add_socket(display_, "fake-wayland");
    if (previous)
        setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    if (added != 0) return false;
    socket_ = (runtimeFolder / "fake-wayland").string();
    loop_ = std::thread([this] {
        wl_event_loop* events = wl_display_get_event_loop(display_);
        while (!stop_) {
            // Waits at most 20 ms, so a set stop_ ends the loop without a wakeup.
            wl_event_loop_dispatch(events, 20);
            wl_display_flush_clients(display_);
        }
    });
    return true;
}

FakeCompositor::~FakeCompositor() {
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    if (!display_) return;
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
}

}  // namespace qv::test
