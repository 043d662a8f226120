// quilvane --desktop over two monitors of different sizes, on Xorg with
// the dummy driver (Xvfb shows Qt one screen only) and openbox: the
// windows each way puts on the monitors, the picture drawn on both, a
// monitor taken away and given back, and Escape bringing the window back
// wholly on screen with nothing else popping up. Skips where Xorg, its
// dummy driver, xrandr or openbox is missing (scripts/install-deps.sh
// installs them).
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <iostream>

#include "x11_desk.h"
#include "x_test_server.h"

namespace qv::test {
namespace {

constexpr const char* DummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// One output of 3840 x 1080 at most, cut into two monitors by xrandr.
constexpr const char* XorgConfig = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3840 1080
  EndSubSection
EndSection
)";

// L 1920 x 1080 at 0,0 (the output's own monitor, named again) and R
// 1280 x 1024 at 1920,0.
const std::vector<std::vector<std::string>> TwoMonitors{
    {"--output", "DUMMY0", "--mode", "1920x1080", "--fb", "3200x1080"},
    {"--setmonitor", "L", "1920/508x1080/286+0+0", "DUMMY0"},
    {"--setmonitor", "R", "1280/338x1024/270+1920+0", "none"}};

struct Rect {
    int X, Y, Width, Height;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.Width << "x" << r.Height << "+" << r.X << "+" << r.Y;
}

class TwoMonitorDesktop : public testing::Test {
protected:
    void SetUp() override {
        if (OnPath("Xorg").empty() || !std::filesystem::exists(DummyDriver) || OnPath("xrandr").empty() ||
            OnPath("openbox").empty())
            GTEST_SKIP() << "Xorg, its dummy driver, xrandr or openbox is not installed (scripts/install-deps.sh)";
        std::ofstream(scratch_ / "xorg.conf") << XorgConfig;
        std::string reason;
        if (!x_.StartXorg(scratch_ / "xorg.conf", scratch_ / "xorg.log", reason))
            GTEST_SKIP() << reason << " (Xorg wants root here)";
        desk_ = X11Desk(x_.Connection());
        environment_ = {"DISPLAY=" + x_.Display(), "HOME=" + scratch_.Path().string(),
                        "XDG_CONFIG_HOME=" + (scratch_ / "config"), "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=",
                        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (scratch_ / "no-bus")};
        for (const auto& words : TwoMonitors) ASSERT_TRUE(XRandr(words)) << "xrandr " << words[0];
        manager_ = std::make_unique<Program>(OnPath("openbox"), std::vector<std::string>{}, environment_,
                                             scratch_ / "openbox.err");
        ASSERT_TRUE(WaitFor([&] { return !desk_.Values(x_.Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }))
            << "openbox did not take the screen";
        ASSERT_TRUE(WriteContinuingConfiguration(scratch_.Path()));
    }

    bool XRandr(const std::vector<std::string>& words) {
        std::string said;
        return RunToEnd(OnPath("xrandr"), words, environment_, scratch_ / "xrandr.err", said) == 0;
    }

    void StartBackground(const std::string& screens) {
        InFolder folder(scratch_.Path());
        quilvane_ = std::make_unique<Program>(QV_QUILVANE_PATH,
                                              std::vector<std::string>{"--desktop", "--screens", screens},
                                              environment_, scratch_ / "quilvane.err");
        ASSERT_TRUE(quilvane_->Started());
    }

    // The windows of the desktop type, where they lie on the root window.
    std::vector<Rect> DesktopWindows() {
        std::vector<Rect> found;
        for (uint32_t window : desk_.Stacking(x_.Root()))
            if (desk_.AtomNames(window, "_NET_WM_WINDOW_TYPE").count("_NET_WM_WINDOW_TYPE_DESKTOP"))
                found.push_back(OnRoot(window));
        std::sort(found.begin(), found.end(), [](const Rect& a, const Rect& b) { return a.X < b.X; });
        return found;
    }

    Rect OnRoot(xcb_window_t window) {
        const xcb_get_geometry_reply_t g = desk_.Geometry(window);
        Owned<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(x_.Connection(), xcb_translate_coordinates(x_.Connection(), window, x_.Root(), 0, 0),
                                            nullptr),
            &std::free);
        return {at ? at->dst_x : 0, at ? at->dst_y : 0, g.width, g.height};
    }

    bool WaitForWindows(const std::vector<Rect>& expected, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        return WaitFor([&] { return DesktopWindows() == expected; }, timeout);
    }

    // How many colours a stretch of the screen shows: a drawn surface
    // shows many, black or a blank window one or two.
    static size_t Colours(const QImage& screen, int left, int right, int top, int bottom) {
        std::set<QRgb> colours;
        for (int y = top; y < bottom; y += 7)
            for (int x = left; x < right; x += 7) colours.insert(screen.pixel(x, y));
        return colours.size();
    }

    QImage Screenshot(const std::string& name) {
        QImage screen = x_.Grab(x_.Root());
        std::filesystem::create_directories(QV_SCREENSHOT_DIR);
        screen.save(QString::fromStdString(std::string(QV_SCREENSHOT_DIR) + "/" + name));
        return screen;
    }

    std::string Said() { return FileText(scratch_ / "quilvane.err"); }

    Scratch scratch_;
    XTestServer x_;
    X11Desk desk_{nullptr};
    std::vector<std::string> environment_;
    std::unique_ptr<Program> manager_;
    std::unique_ptr<Program> quilvane_;
};

// Span: one window over the bounding rectangle, the picture crossing the
// line between the monitors.
TEST_F(TwoMonitorDesktop, SpanCoversTheBoundingRectangle) {
    StartBackground("span");
    ASSERT_TRUE(WaitForWindows({{0, 0, 3200, 1080}})) << Said();
    QImage screen;
    ASSERT_TRUE(WaitFor([&] {
        screen = Screenshot("desktop_span.png");
        return Colours(screen, 1700, 1920, 300, 700) > 20 && Colours(screen, 1920, 2140, 300, 700) > 20;
    })) << "the picture does not cross onto the second monitor";
}

// Mirror: the main window on the primary monitor and a mirror on the
// other, each showing the picture; a monitor taken away loses its mirror
// and gets it back, the main window staying where it is.
TEST_F(TwoMonitorDesktop, MirrorFollowsAMonitorTakenAwayAndBack) {
    StartBackground("mirror");
    const std::vector<Rect> both{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    ASSERT_TRUE(WaitForWindows(both)) << Said();
    ASSERT_TRUE(WaitFor([&] {
        const QImage screen = Screenshot("desktop_mirror.png");
        return Colours(screen, 400, 1500, 300, 700) > 20 && Colours(screen, 2200, 2900, 300, 700) > 20;
    })) << "the picture is not on both monitors";

    ASSERT_TRUE(XRandr({"--delmonitor", "R"}));
    EXPECT_TRUE(WaitForWindows({{0, 0, 1920, 1080}}, std::chrono::seconds(5))) << "the mirror stayed";
    ASSERT_TRUE(XRandr({"--setmonitor", "R", "1280/338x1024/270+1920+0", "none"}));
    EXPECT_TRUE(WaitForWindows(both, std::chrono::seconds(5))) << "the mirror did not come back";
    EXPECT_TRUE(WaitFor([&] {
        return Colours(Screenshot("desktop_mirror_back.png"), 2200, 2900, 300, 700) > 20;
    })) << "the mirror came back without the picture";
}

// Escape: an ordinary window again, its frame wholly on the screen, no
// mirror left and no Surface Options popping up.
TEST_F(TwoMonitorDesktop, EscapeBringsTheWindowBackWhollyOnScreen) {
    if (OnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    StartBackground("mirror");
    ASSERT_TRUE(WaitFor([&] { return DesktopWindows().size() == 2; })) << Said();
    xcb_window_t background = 0;
    for (uint32_t window : desk_.Stacking(x_.Root()))
        if (desk_.Text(window, "WM_NAME").find("Quilvane Surface Wallpaper") != std::string::npos) background = window;
    ASSERT_NE(background, 0u);
    desk_.Activate(x_.Root(), background);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<uint32_t> active = desk_.Values(x_.Root(), "_NET_ACTIVE_WINDOW");
        return !active.empty() && active[0] == background;
    })) << "the background did not take the focus";
    std::string said;
    ASSERT_EQ(RunToEnd(OnPath("xdotool"), {"key", "Escape"}, environment_, scratch_ / "xdotool.err", said), 0) << said;
    ASSERT_TRUE(WaitFor([&] { return DesktopWindows().empty(); })) << "still a background: " << Said();
    // A window of its own again (the native window is made anew), and
    // with the frame the window manager puts round it (left, right, top,
    // bottom) wholly on the screen once it has settled.
    Rect client{};
    std::vector<uint32_t> frame;
    const bool onScreen = WaitFor([&] {
        for (uint32_t window : desk_.Stacking(x_.Root()))
            if (desk_.Text(window, "WM_NAME").find("Quilvane Surface Wallpaper") != std::string::npos &&
                desk_.AtomNames(window, "_NET_WM_WINDOW_TYPE").count("_NET_WM_WINDOW_TYPE_NORMAL")) {
                frame = desk_.Values(window, "_NET_FRAME_EXTENTS");
                client = OnRoot(window);
            }
        return frame.size() == 4 && client.X - int(frame[0]) >= 0 && client.Y - int(frame[2]) >= 0 &&
               client.X + client.Width + int(frame[1]) <= 3200 && client.Y + client.Height + int(frame[3]) <= 1080;
    });
    EXPECT_TRUE(onScreen) << "not wholly on screen (the title bar above it?): " << client << ", frame "
                          << (frame.size() == 4 ? std::to_string(frame[2]) + " above" : std::string("unknown"));
    for (uint32_t window : desk_.Stacking(x_.Root()))
        EXPECT_EQ(desk_.Text(window, "WM_NAME").find("Surface Options"), std::string::npos) << "the options popped up";
    Screenshot("desktop_left.png");
    EXPECT_EQ(Said().find("Sanitizer"), std::string::npos) << Said();
}

}  // namespace
}  // namespace qv::test
