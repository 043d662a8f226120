#pragma once
// Headless sway for one test, with two outputs of different sizes side by
// side (HEADLESS-1 1920 x 1080 at 0,0 and HEADLESS-2 1280 x 1024 at
// 1920,0), drawn by pixman. Sway refuses to run as root: a root test runs
// it as nobody, in a runtime folder owned by nobody.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "saver_process.h"

namespace qv::test {

struct Screen;

class HeadlessSway {
public:
    // False, with the reason, when sway is not installed or does not start.
    bool Start(const std::string& extraConfig, std::string& reason);
    ~HeadlessSway();

    // The compositor's socket, as WAYLAND_DISPLAY may name it.
    std::string Socket() const { return (runtime_ / "wayland-1").string(); }
    const std::filesystem::path& RuntimeFolder() const { return runtime_; }
    // swaymsg's answer (its exit status; what it printed in output).
    int Message(const std::vector<std::string>& words, std::string& output) const;
    // A screenshot of every output (grim), read back, kept as a PPM at
    // keepAs when that is not empty.
    bool Screenshot(struct Screen& screen, const std::string& keepAs, std::string& reason) const;
    // The environment of a client of this compositor.
    std::vector<std::string> ClientEnvironment() const;
    // A program run as a client (as nobody when the test is root), with
    // environment put over ClientEnvironment(); its stderr in errorPath.
    std::unique_ptr<Program> StartClient(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment,
                                         const std::string& errorPath) const;
    // A folder of the sway's scratch a client may write in.
    std::filesystem::path ClientFolder(const std::string& name) const;

private:
    Scratch scratch_;
    std::filesystem::path runtime_;
    std::unique_ptr<Program> sway_;
};

// A PPM picture read back: 0xRRGGBB pixels.
struct Screen {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};
bool ReadPpm(const std::string& path, Screen& screen);

// The environment entry for a Qt program on Wayland under
// ThreadSanitizer: the test's own options with the suppressions of
// qt_on_wayland_tsan.supp, and no reports on the use of mutexes, which
// Qt's Wayland plugin and libwayland (not built for it) lock and unlock
// out of its sight. Races in our code are still reported.
std::string QtOnWaylandSanitizerOptions();
// The same under AddressSanitizer: the test's own leak options with the
// suppressions of qt_on_wayland_lsan.supp (what Qt's Wayland plugin and
// Mesa keep to the end of the process). Leaks of our code still count.
std::string QtOnWaylandLeakOptions();

// Whether program is on the PATH.
bool Installed(const std::string& program);

}  // namespace qv::test
