/*
 * Runs an X server as a child process for a test and talks to it over xcb. Start and StartXorg
 * both build a command line for Launch, which forks the server, learns its display number through
 * a pipe and opens the connection. The window methods all use that one connection, so a start has
 * to succeed before they are called. The destructor closes the connection and ends the server.
 */
#include "x_test_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sstream>
#include <vector>

namespace qv::test {

// The first folder in PATH order wins. Empty entries are skipped, and an unset PATH gives the same
// "" as a program not found.
std::string ProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return folder + "/" + program;
    return {};
}

bool XvfbInstalled() { return !ProgramOnPath("Xvfb").empty(); }

bool XTestServer::Start(int width, int height, std::string& reason) {
    if (!XvfbInstalled()) {
        reason = "Xvfb is not installed (apt-get install xvfb)";
        return false;
    }
    // Xvfb takes width, height and depth as one word: 640 by 480 gives "640x480x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // With -noreset the server keeps its state when its last client disconnects.
    return Launch({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, reason);
}

bool XTestServer::StartXorg(const std::string& config, const std::string& log, std::string& reason) {
    return Launch({"Xorg", "-config", config, "-logfile", log, "-nolisten", "tcp", "-noreset"}, reason);
}

// On failure server_ and connection_ keep what was reached so far, and the destructor cleans it
// up.
bool XTestServer::Launch(const std::vector<std::string>& words, std::string& reason) {
    int ends[2];
    if (pipe(ends) != 0) {
        reason = "no pipe for -displayfd";
        return false;
    }
    server_ = fork();
    if (server_ == 0) {
        // The server ends with the test, even one that a sanitizer stops.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ends[0]);
        std::vector<std::string> all = words;
        // The options go right after the program name, as in "Xvfb -displayfd 4 -screen ...". The
        // child inherits the pipe's write end under the same number.
        all.insert(all.begin() + 1, {"-displayfd", std::to_string(ends[1])});
        std::vector<char*> argv;
        // The pointers lead into the strings of all, which must not change from here to execvp.
        for (std::string& word : all) argv.push_back(word.data());
        argv.push_back(nullptr);
        // Xorg's banner goes to its log, not into the test's output.
        if (words[0] == "Xorg") {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
        }
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. The exit closes the child's write end, so the parent
        // reads end of file instead of waiting out the deadline.
        _exit(127);
    }
    // While the parent held its own write end, a server that died would never show as end of file.
    close(ends[1]);
    // The server writes the display number once it accepts connections.
    std::string number;
    pollfd wait{ends[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each poll waits at most a second, so the 30 second deadline is checked even when the server
    // stays silent.
    while (std::chrono::steady_clock::now() < deadline && poll(&wait, 1, 1000) >= 0) {
        char c = 0;
        if ((wait.revents & (POLLIN | POLLHUP)) == 0) continue;
        // Ends at the newline or at end of file: "99" and a newline give display ":99", while a
        // server that exits without writing leaves number empty.
        if (read(ends[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ends[0]);
    if (number.empty()) {
        reason = words[0] + " did not start";
        return false;
    }
    display_ = ":" + number;
    connection_ = xcb_connect(display_.c_str(), nullptr);
    // xcb_connect returns an object even on failure, and that too needs the xcb_disconnect in the
    // destructor.
    if (xcb_connection_has_error(connection_)) {
        reason = "cannot connect to " + words[0] + " on " + display_;
        return false;
    }
    return true;
}

XTestServer::~XTestServer() {
    if (connection_) xcb_disconnect(connection_);
    // The check matters: with -1, kill would signal every process the user may signal.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        // Waits for the server to exit, so no zombie is left behind.
        waitpid(server_, nullptr, 0);
    }
}

xcb_window_t XTestServer::Root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

xcb_window_t XTestServer::CreateWindow(int width, int height, uint32_t background) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    const uint32_t values[] = {background};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(connection_, window);
    // A round trip: the window exists and is mapped once the reply is in.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return window;
}

void XTestServer::Resize(xcb_window_t window, int width, int height) {
    const uint32_t size[] = {uint32_t(width), uint32_t(height)};
    // xcb reads the values in the order of the mask bits, width before height.
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection_);
}

void XTestServer::Destroy(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
}

// Returns a null image when either request fails, for example for a window already destroyed.
QImage XTestServer::Grab(xcb_window_t window) {
    auto geometry = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)>(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &std::free);
    if (!geometry) return {};
    auto reply = std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)>(
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                                          geometry->height, ~0u),
                            nullptr),
        &std::free);
    if (!reply) return {};
    QImage image(geometry->width, geometry->height, QImage::Format_RGB32);
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply.get()));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // Rows follow each other without padding: at width 640, pixel (3, 2) is at index 1283. The
        // top byte carries no colour at depth 24, so it is set to ff.
        for (int x = 0; x < image.width(); ++x) line[x] = pixels[size_t(y) * size_t(image.width()) + size_t(x)] | 0xff000000u;
    }
    return image;
}

}  // namespace qv::test
