// quilvane --desktop itself on headless sway with two outputs: the
// surface on both, beneath an ordinary window, and the remote control on a
// session bus of the test's own (stop, back to a window, quit), with the
// answer where no background runs. Skips where sway, grim or dbus-daemon
// is missing.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "headless_sway.h"

namespace qv::test {
namespace {

// How many colours a stretch of the screen shows: a drawn surface many.
size_t Colours(const Screen& screen, int left, int right, int top, int bottom) {
    std::set<uint32_t> colours;
    for (int y = top; y < bottom && y < screen.Height; y += 7)
        for (int x = left; x < right && x < screen.Width; x += 7) colours.insert(screen.At(x, y));
    return colours.size();
}

// The share of white pixels in a stretch: a page of text mostly, the
// surface hardly ever.
double WhiteShare(const Screen& screen, int left, int right, int top, int bottom) {
    int white = 0, all = 0;
    for (int y = top; y < bottom; y += 5)
        for (int x = left; x < right; x += 5, ++all) white += screen.At(x, y) == 0xFFFFFFu;
    return all ? double(white) / all : 0;
}

class DesktopOnSway : public testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!Installed("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
        if (!sway_.Start("for_window [app_id=\"quilvane-help\"] floating enable, resize set 700 500, "
                         "move position 100 100\n",
                         reason))
            GTEST_SKIP() << reason;
        home_ = sway_.ClientFolder("home");
        const std::string bus = (sway_.ClientFolder("bus") / "socket").string();
        environment_ = {"HOME=" + home_.string(), "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                        "QT_QPA_PLATFORM=wayland", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus,
                        QtOnWaylandSanitizerOptions(), QtOnWaylandLeakOptions()};
        bus_ = sway_.StartClient("dbus-daemon", {"--session", "--nofork", "--address=unix:path=" + bus}, environment_,
                                 (home_ / "dbus.err").string());
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(bus); })) << "no session bus";
    }

    int Control(const std::string& word, std::string& said) {
        auto control = sway_.StartClient(QV_QUILVANE_PATH, {"--desktop-control", word}, environment_,
                                         (home_ / "control.err").string());
        const int status = control->WaitForExit(std::chrono::seconds(30));
        said = FileText(home_ / "control.err");
        return status;
    }

    Screen Shot(const std::string& keepAs = "") {
        Screen screen;
        std::string reason;
        EXPECT_TRUE(sway_.Screenshot(screen, keepAs, reason)) << reason;
        return screen;
    }

    HeadlessSway sway_;
    std::filesystem::path home_;
    std::vector<std::string> environment_;
    std::unique_ptr<Program> bus_;
};

TEST_F(DesktopOnSway, TheSurfaceLiesBeneathAWindowOnBothOutputsAndAnswersTheControl) {
    std::string said;
    EXPECT_EQ(Control("stop", said), 1);
    EXPECT_NE(said.find("no background runs"), std::string::npos) << said;

    // The program works in the folder it starts in: one it may write.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(home_);
    auto quilvane = sway_.StartClient(QV_QUILVANE_PATH, {"--desktop", "--screens", "mirror"}, environment_,
                                      (home_ / "quilvane.err").string());
    std::filesystem::current_path(previous);
    ASSERT_TRUE(WaitFor([&] {
        const Screen screen = Shot();
        return Colours(screen, 200, 1700, 200, 900) > 20 && Colours(screen, 2000, 3100, 200, 900) > 20;
    })) << "the surface is not on both outputs: " << FileText(home_ / "quilvane.err");

    auto window = sway_.StartClient(QV_HELP_VIEWER_PATH, {}, environment_, (home_ / "help.err").string());
    Screen under;
    ASSERT_TRUE(WaitFor([&] {
        under = Shot(QV_SCREENSHOT_DIR "/desktop_on_sway_under_window.ppm");
        return WhiteShare(under, 150, 750, 150, 550) > 0.5;  // the window's page
    })) << "no window over the background";
    EXPECT_GT(Colours(under, 1000, 1800, 200, 900), 20u) << "the first output's background beside the window";
    EXPECT_GT(Colours(under, 2000, 3100, 200, 900), 20u) << "the second output's background";

    ASSERT_EQ(Control("stop", said), 0) << said;
    ASSERT_EQ(Control("leave", said), 0) << said;
    std::string tree;
    EXPECT_TRUE(WaitFor([&] {
        sway_.Message({"-t", "get_tree"}, tree);
        return tree.find("Quilvane Surface Wallpaper") != std::string::npos;
    })) << "the window did not come back: " << FileText(home_ / "quilvane.err");
    ASSERT_EQ(Control("quit", said), 0) << said;
    EXPECT_EQ(quilvane->WaitForExit(std::chrono::seconds(30)), 0) << FileText(home_ / "quilvane.err");
}

}  // namespace
}  // namespace qv::test
