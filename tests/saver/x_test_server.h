#pragma once
// A private X server for one test, on a display it picks itself
// (-displayfd): Xvfb with one screen, or Xorg with the dummy driver for
// several monitors; with a connection for making, resizing and reading
// windows.
#include <sys/types.h>
#include <xcb/xcb.h>

#include <QImage>
#include <string>
#include <vector>

namespace qv::test {

class XTestServer {
public:
    // Starts Xvfb with one screen of the given size at 24 bits a pixel.
    // False, with the reason, when Xvfb is not installed or does not start.
    bool Start(int width, int height, std::string& reason);
    // Starts Xorg with the configuration file given (the dummy driver's
    // several monitors), its log in log; false, with the reason, when it
    // does not start.
    bool StartXorg(const std::string& config, const std::string& log, std::string& reason);
    ~XTestServer();

    const std::string& Display() const { return display_; }  // ":N"
    xcb_connection_t* Connection() const { return connection_; }
    xcb_window_t Root() const;

    // A mapped top-level window filled with the background colour.
    xcb_window_t CreateWindow(int width, int height, uint32_t background);
    void Resize(xcb_window_t window, int width, int height);
    void Destroy(xcb_window_t window);
    // What the window shows, as 0xffRRGGBB pixels.
    QImage Grab(xcb_window_t window);

private:
    bool Launch(const std::vector<std::string>& words, std::string& reason);

    pid_t server_ = -1;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
};

// Whether an Xvfb program is on the PATH.
bool XvfbInstalled();
// The program's path on the PATH, or "" (openbox, for the tests that want
// a window manager).
std::string ProgramOnPath(const std::string& program);

}  // namespace qv::test
