// The Wayland background client against a compositor that offers nothing
// (the reason it gives) and against headless sway with two outputs of
// different sizes: a surface on each output that takes the output's whole
// size, the picture spanned and mirrored at the pixels the layout rule
// gives, beneath an ordinary window, and outputs that go and come back.
// The sway tests skip where sway or grim is missing.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "fake_compositor.h"
#include "headless_sway.h"
#include "wayland/layer_background.h"

namespace qv::test {
namespace {

using wayland::LayerBackground;
using wayland::OutputInfo;

// Handles the compositor's events until done() or the timeout.
bool PumpUntil(LayerBackground& background, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        background.Flush();
        pollfd readable{background.Fd(), POLLIN, 0};
        if (poll(&readable, 1, 50) > 0 && !background.Dispatch()) return false;
    }
    return true;
}

// A picture of 8 x 4 cells, one pixel each, every cell its own colour.
constexpr int Columns = 8, Rows = 4;
uint32_t CellColour(int column, int row) { return uint32_t(0x100000 * (column * 2 + 1) + 0x3000 * (row + 1) + 0x80); }

struct TestPicture {
    TestPicture() {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) pixels[size_t(r * Columns + c)] = 0xFF000000u | CellColour(c, r);
    }
    std::vector<uint32_t> pixels = std::vector<uint32_t>(Columns * Rows);
    PixelBuffer Buffer() { return {pixels.data(), Columns, Rows, Columns}; }
};

TEST(LayerBackground, WithoutACompositorItSaysSo) {
    Scratch scratch;
    std::string reason;
    EXPECT_EQ(LayerBackground::Connect(scratch / "nothing-here", reason), nullptr);
    EXPECT_NE(reason.find("no Wayland compositor answers"), std::string::npos) << reason;
}

TEST(LayerBackground, WithoutTheLayerShellItNamesIt) {
    Scratch scratch;
    FakeCompositor compositor;
    ASSERT_TRUE(compositor.Start(scratch.Path() / "run"));
    std::string reason;
    EXPECT_EQ(LayerBackground::Connect(compositor.Socket(), reason), nullptr);
    EXPECT_NE(reason.find("zwlr_layer_shell_v1"), std::string::npos) << reason;
}

class OnSway : public testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!sway_.Start(SwayConfig(), reason)) GTEST_SKIP() << reason;
        background_ = LayerBackground::Connect(sway_.Socket(), reason);
        ASSERT_NE(background_, nullptr) << reason;
        ASSERT_TRUE(PumpUntil(*background_, [this] { return ReadyOutputs() == 2; })) << "the outputs were not configured";
    }
    virtual std::string SwayConfig() const { return {}; }
    int ReadyOutputs() const {
        int ready = 0;
        for (const OutputInfo& output : background_->Outputs()) ready += output.Ready;
        return ready;
    }
    // Presents the picture and takes a screenshot once it shows.
    Screen Shown(ScreenUse use, const std::string& keepAs) {
        background_->Present(picture_.Buffer(), 1, use);
        PumpUntil(*background_, [] { return false; }, std::chrono::milliseconds(300));
        Screen screen;
        std::string reason;
        EXPECT_TRUE(sway_.Screenshot(screen, keepAs, reason)) << reason;
        return screen;
    }

    HeadlessSway sway_;
    std::unique_ptr<LayerBackground> background_;
    TestPicture picture_;
};

// Anchored to all four edges with no size of its own, each surface is
// given its output's whole size; xdg-output places the outputs.
TEST_F(OnSway, EachOutputGetsASurfaceOfItsWholeSize) {
    EXPECT_GE(background_->LayerShellVersion(), 1u);
    const std::vector<OutputInfo> outputs = background_->Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].Name, "HEADLESS-1");
    EXPECT_EQ(outputs[0].Area, (ScreenArea{0, 0, 1920, 1080}));
    EXPECT_EQ(outputs[1].Name, "HEADLESS-2");
    EXPECT_EQ(outputs[1].Area, (ScreenArea{1920, 0, 1280, 1024}));
}

// Spanned over 3200 x 1080: 270 pixels a cell (1080 / 4), the picture
// 2160 wide from x = 520; it ends on the second output at x = 2680.
// Mirrored: 240 a cell on the first output (1920 / 8) from y = 60, 160 on
// the second (1280 / 8) from y = 192.
TEST_F(OnSway, SpanAndMirrorShowTheCellsTheLayoutGives) {
    const Screen span = Shown(ScreenUse::Span, QV_SCREENSHOT_DIR "/wayland_span.ppm");
    ASSERT_EQ(span.Width, 3200);
    EXPECT_EQ(span.At(520 + 10, 10), CellColour(0, 0));
    EXPECT_EQ(span.At(520 + 270 * 5 + 10, 270 * 3 + 10), CellColour(5, 3));  // x = 1880, the first output
    EXPECT_EQ(span.At(520 + 270 * 6 + 10, 10), CellColour(6, 0));             // x = 2150, the second output
    EXPECT_EQ(span.At(2680 + 5, 10), 0u) << "black beside the picture";
    EXPECT_EQ(span.At(510, 500), 0u);

    const Screen mirror = Shown(ScreenUse::Mirror, QV_SCREENSHOT_DIR "/wayland_mirror.ppm");
    ASSERT_EQ(mirror.Width, 3200);
    EXPECT_EQ(mirror.At(10, 60 + 10), CellColour(0, 0));
    EXPECT_EQ(mirror.At(240 * 7 + 10, 60 + 240 * 3 + 10), CellColour(7, 3));
    EXPECT_EQ(mirror.At(10, 50), 0u);
    EXPECT_EQ(mirror.At(1920 + 10, 192 + 10), CellColour(0, 0));
    EXPECT_EQ(mirror.At(1920 + 160 * 7 + 10, 192 + 160 * 3 + 10), CellColour(7, 3));
    EXPECT_EQ(mirror.At(1920 + 10, 180), 0u);
}

// An output plugged in while the background runs gets a surface of its
// own, and the picture is asked for again. (Sway 1.7's headless outputs
// cannot be switched off: "Failed to commit output". The X11 window
// tests take monitors away.)
TEST_F(OnSway, AnOutputPluggedInIsCovered) {
    int changes = 0;
    background_->OutputsChanged = [&changes] { ++changes; };
    std::string said;
    ASSERT_EQ(sway_.Message({"create_output"}, said), 0) << said;
    ASSERT_TRUE(PumpUntil(*background_, [this] { return ReadyOutputs() == 3; })) << "the new output was not covered";
    EXPECT_GE(changes, 1);
    const OutputInfo added = background_->Outputs()[2];
    EXPECT_EQ(added.Name, "HEADLESS-3");
    const Screen shown = Shown(ScreenUse::Mirror, QV_SCREENSHOT_DIR "/wayland_output_added.ppm");
    // Mirrored there too, fitted to it and centred.
    const int cell = std::max(1, std::min(added.Area.Width / Columns, added.Area.Height / Rows));
    const int x = added.Area.X + (added.Area.Width - Columns * cell) / 2 + cell / 2;
    const int y = added.Area.Y + (added.Area.Height - Rows * cell) / 2 + cell / 2;
    ASSERT_LT(x, shown.Width);
    EXPECT_EQ(shown.At(x, y), CellColour(0, 0));
}

// An ordinary window floats over the background: the window is seen where
// it is, the background everywhere else, on both outputs.
class UnderAWindow : public OnSway {
protected:
    std::string SwayConfig() const override {
        return "for_window [app_id=\"quilvane-help\"] floating enable, resize set 800 600, move position 100 100\n";
    }
};

TEST_F(UnderAWindow, TheBackgroundStaysBeneath) {
    background_->Present(picture_.Buffer(), 1, ScreenUse::Mirror);
    std::vector<std::string> environment = sway_.ClientEnvironment();
    environment.push_back("QT_QPA_PLATFORM=wayland");
    environment.push_back(QtOnWaylandSanitizerOptions());
    environment.push_back(QtOnWaylandLeakOptions());
    Program window(QV_HELP_VIEWER_PATH, {}, environment, "/dev/null");
    ASSERT_TRUE(window.Started());
    Screen screen;
    std::string reason;
    const bool windowShown = PumpUntil(*background_, [&] {
        return sway_.Screenshot(screen, "", reason) && screen.At(500, 400) != CellColour(1, 1);
    }, std::chrono::seconds(20));
    ASSERT_TRUE(windowShown) << "no window over the background: " << reason;
    Shown(ScreenUse::Mirror, QV_SCREENSHOT_DIR "/wayland_under_window.ppm");
    EXPECT_EQ(screen.At(1500, 900), CellColour(6, 3)) << "the first output's background beside the window";
    EXPECT_EQ(screen.At(1920 + 10, 192 + 10), CellColour(0, 0)) << "the second output's background";
}

}  // namespace
}  // namespace qv::test
