// quilvane --desktop on a private X server with openbox as the window
// manager: the window has the desktop type and its states, covers the
// screen, draws the surface, and stays beneath an ordinary window opened
// over it even when it is given the focus. Skips where Xvfb or openbox is
// missing (scripts/install-deps.sh installs both).
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "saver_process.h"
#include "sim/parameters.h"
#include "sim/world.h"
#include "store/config_file.h"
#include "x11_desk.h"
#include "x_test_server.h"

namespace qv::test {
namespace {

constexpr int ScreenWidth = 800, ScreenHeight = 600;

TEST(DesktopModeX11, DesktopWindowCoversTheScreenAndStaysBelowAnOrdinaryWindow) {
    const std::string openbox = ProgramOnPath("openbox");
    if (!XvfbInstalled() || openbox.empty()) GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/install-deps.sh)";
    XTestServer x;
    std::string reason;
    if (!x.Start(ScreenWidth, ScreenHeight, reason)) GTEST_SKIP() << reason;
    Scratch scratch;
    ASSERT_TRUE(WriteContinuingConfiguration(scratch.Path()));
    X11Desk desk(x.Connection());
    const std::vector<std::string> environment{
        "DISPLAY=" + x.Display(), "HOME=" + scratch.Path().string(),
        "XDG_CONFIG_HOME=" + (scratch / "config"), "QT_QPA_PLATFORM=xcb",
        // No session bus: nothing is asked of a screensaver, nor started.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (scratch / "no-bus"),
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (scratch / "no-bus")};
    Program manager(openbox, {}, environment, scratch / "openbox.err");
    ASSERT_TRUE(manager.Started());
    ASSERT_TRUE(WaitFor([&] { return !desk.Values(x.Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }))
        << "openbox did not take the screen";

    std::unique_ptr<Program> quilvane;
    {
        InFolder folder(scratch.Path());
        quilvane = std::make_unique<Program>(QV_QUILVANE_PATH, std::vector<std::string>{"--desktop"}, environment,
                                             scratch / "quilvane.err");
    }
    ASSERT_TRUE(quilvane->Started());
    xcb_window_t background = 0;
    ASSERT_TRUE(WaitFor([&] { return (background = desk.DesktopWindow(x.Root())) != 0; }))
        << "no window of the desktop type; the program said: " << FileText(scratch / "quilvane.err");

    const std::set<std::string> states = desk.AtomNames(background, "_NET_WM_STATE");
    for (const char* state : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(states.count(state)) << state;
    EXPECT_FALSE(states.count("_NET_WM_STATE_FULLSCREEN"));
    ASSERT_TRUE(WaitFor([&] {
        const xcb_get_geometry_reply_t g = desk.Geometry(background);
        return g.width == ScreenWidth && g.height == ScreenHeight;
    })) << "the window does not cover the screen";

    // An ordinary window over it, then the background given the focus as a
    // pager or a click would: it stays beneath.
    const xcb_window_t ordinary = x.CreateWindow(300, 200, 0x00ffffff);
    ASSERT_TRUE(WaitFor([&] { return IndexIn(desk.Stacking(x.Root()), ordinary) >= 0; }));
    EXPECT_LT(IndexIn(desk.Stacking(x.Root()), background), IndexIn(desk.Stacking(x.Root()), ordinary));
    desk.Activate(x.Root(), background);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<uint32_t> stacking = desk.Stacking(x.Root());
    EXPECT_EQ(IndexIn(stacking, background), 0) << "the background is not the lowest window";
    EXPECT_LT(IndexIn(stacking, background), IndexIn(stacking, ordinary));

    // The surface is drawn: the screen beside the ordinary window shows
    // many colours, not a blank window.
    QImage screen;
    ASSERT_TRUE(WaitFor([&] {
        screen = x.Grab(x.Root());
        std::set<QRgb> colours;
        for (int y = 250; y < ScreenHeight; y += 7)
            for (int x0 = 0; x0 < ScreenWidth; x0 += 7) colours.insert(screen.pixel(x0, y));
        return colours.size() > 20;
    })) << "the surface is not drawn on the background";
    std::filesystem::create_directories(QV_SCREENSHOT_DIR);
    screen.save(QString(QV_SCREENSHOT_DIR) + "/desktop_mode.png");

    // With the focus, the window's keys work: Escape makes it an ordinary
    // window again.
    const std::string xdotool = ProgramOnPath("xdotool");
    if (xdotool.empty()) {
        std::cout << "xdotool is not installed: Escape on the background not tried\n";
        return;
    }
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<uint32_t> active = desk.Values(x.Root(), "_NET_ACTIVE_WINDOW");
        return !active.empty() && active[0] == background;
    })) << "the background did not take the focus; the program said: " << FileText(scratch / "quilvane.err");
    std::string said;
    ASSERT_EQ(RunToEnd(xdotool, {"key", "Escape"}, environment, scratch / "xdotool.err", said), 0) << said;
    auto ordinaryMain = [&] {
        for (uint32_t window : desk.Stacking(x.Root()))
            if (desk.Text(window, "WM_NAME").find("Quilvane Surface Wallpaper") != std::string::npos &&
                desk.AtomNames(window, "_NET_WM_WINDOW_TYPE").count("_NET_WM_WINDOW_TYPE_NORMAL"))
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(ordinaryMain)) << "Escape did not make the background an ordinary window";
    EXPECT_EQ(desk.DesktopWindow(x.Root()), 0u);
    // Built with a sanitizer, the program says here what it found.
    EXPECT_EQ(FileText(scratch / "quilvane.err").find("Sanitizer"), std::string::npos)
        << FileText(scratch / "quilvane.err");
}

}  // namespace
}  // namespace qv::test
