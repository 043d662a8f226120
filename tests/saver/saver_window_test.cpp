// quilvane-saver on windows of a private X server: the picture it puts on a
// foreign window is, pixel for pixel, what quilvane-cli render draws for the
// same surface, display and steps at the fitted cell size, centred on black.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <algorithm>

#include "desktop_config.h"
#include "saver_process.h"
#include "x_test_server.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint32_t Grey = 0x808080;  // a window's own background, before the saver draws
// 48 x 32 cells that have lived a while: energies, ages and genders vary.
constexpr const char* Surface48x32 = "run-hormones-genders-s4-150steps.qvf";

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// Where the picture should be in the window, worked out by hand for each case.
struct Placement {
    int CellPixels;
    int Left;
    int Top;
};

class SaverWindow : public ::testing::Test {
protected:
    void StartServer(int width = 640, int height = 480) {
        std::string reason;
        if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb); nothing to draw on";
        ASSERT_TRUE(x.Start(width, height, reason)) << reason;
        fs::create_directories(scratch / "data");
    }
    void SetUp() override {
        StartServer();
        fs::copy_file(fs::path(QV_VECTORS_DIR) / Surface48x32, surface);
    }

    // The environment of a run: this server, and a data folder of its own
    // so that no user's last surface is taken.
    std::vector<std::string> Environment(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> env = more;
        for (std::string given : {"DISPLAY=" + x.Display(), "XDG_DATA_HOME=" + (scratch / "data"),
                                  std::string("XSCREENSAVER_WINDOW=")}) {
            const std::string name = given.substr(0, given.find('=') + 1);
            if (std::none_of(more.begin(), more.end(), [&](const std::string& m) { return m.starts_with(name); }))
                env.push_back(given);
        }
        return env;
    }

    std::unique_ptr<Program> StartSaver(const std::vector<std::string>& args,
                                        const std::vector<std::string>& env = {}) {
        auto saver = std::make_unique<Program>(QV_SAVER_PATH, args, Environment(env), scratch / "saver-err.txt");
        EXPECT_TRUE(saver->Started());
        return saver;
    }

    // quilvane-cli render's picture of the surface at cellPixels a cell.
    QImage CliPicture(const std::string& mode, int cellPixels, int steps, int seed) {
        const std::string out = scratch / ("cli-" + std::to_string(cellPixels) + ".png");
        std::string err;
        const int status = RunToEnd(QV_CLI_PATH,
                                    {"render", surface, "--mode", mode, "--biot-size", std::to_string(cellPixels),
                                     "--steps", std::to_string(steps), "--seed", std::to_string(seed), "--out", out},
                                    {"QT_QPA_PLATFORM=offscreen"}, scratch / "cli-err.txt", err);
        EXPECT_EQ(status, 0) << err;
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }

    // The number of pixels of the shown image that differ from the expected
    // picture placed at place and black around it; the first in where.
    static int Mismatches(const QImage& shown, const QImage& picture, const Placement& place, std::string& where) {
        if (shown.isNull() || picture.isNull()) {
            where = "nothing to compare: the window or the expected picture could not be read";
            return -1;
        }
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int px = x - place.Left, py = y - place.Top;
                const bool inside = px >= 0 && py >= 0 && px < picture.width() && py < picture.height();
                const QRgb expected = inside ? picture.pixel(px, py) : qRgb(0, 0, 0);
                if ((shown.pixel(x, y) & 0xffffff) == (expected & 0xffffff)) continue;
                if (count++ == 0)
                    where = "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): shown " +
                            Hex(shown.pixel(x, y) & 0xffffff) + ", expected " + Hex(expected & 0xffffff);
            }
        return count;
    }

    // Grabs the window until it shows the expected picture or time is up.
    ::testing::AssertionResult ShowsPicture(xcb_window_t window, const QImage& picture, const Placement& place) {
        std::string where;
        int mismatches = -1;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            const QImage shown = x.Grab(window);
            mismatches = Mismatches(shown, picture, place, where);
            if (mismatches == 0) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(50ms);
        }
        return ::testing::AssertionFailure() << mismatches << " pixels differ, " << where << "\n"
                                             << FileText(scratch / "saver-err.txt");
    }

    XTestServer x;
    Scratch scratch;
    std::string surface = scratch / "surface.qvf";
};

struct PictureCase {
    const char* Mode;
    int Width;
    int Height;
    Placement Expected;
};
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.Mode << " " << c.Width << "x" << c.Height; }

class SaverPicture : public SaverWindow, public ::testing::WithParamInterface<PictureCase> {};

// A 48 x 32 surface: 300 x 200 fits 6 pixels a cell (288 x 192); 501 x 251
// is bound by its height to 7 (336 x 224, odd margins); 97 x 400 by its
// width to 2. Every window lies on the 640 x 480 screen whole, as reading
// a window back needs.
INSTANTIATE_TEST_SUITE_P(ModesAndSizes, SaverPicture,
                         ::testing::Values(PictureCase{"Species", 300, 200, {6, 6, 4}},
                                           PictureCase{"Events", 501, 251, {7, 82, 13}},
                                           PictureCase{"Energy", 97, 400, {2, 0, 168}}),
                         [](const auto& info) { return std::string(info.param.Mode); });

TEST_P(SaverPicture, ForeignWindowShowsTheCliRenderCentredOnBlack) {
    const PictureCase& c = GetParam();
    const xcb_window_t window = x.CreateWindow(c.Width, c.Height, Grey);
    auto saver = StartSaver({"--window-id", std::to_string(window), "--surface", surface, "--mode", c.Mode,
                             "--steps", "3", "--seed", "11", "--delay", "20000"});
    EXPECT_TRUE(ShowsPicture(window, CliPicture(c.Mode, c.Expected.CellPixels, 3, 11), c.Expected));
}

TEST_F(SaverWindow, RootDrawsOnTheWindowTheScreensaverNames) {
    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    auto saver = StartSaver({"-root", "--surface", surface, "--steps", "2", "--seed", "5"},
                            {"XSCREENSAVER_WINDOW=" + Hex(window)});
    EXPECT_TRUE(ShowsPicture(window, CliPicture("Species", 6, 2, 5), {6, 6, 4}));
}

TEST_F(SaverWindow, RootWithoutAScreensaverWindowDrawsOnTheRootWindow) {
    // 640 x 480: 13 pixels a cell by the width (624 x 416).
    auto saver = StartSaver({"--root", "--surface", surface, "--steps", "2", "--seed", "5"});
    EXPECT_TRUE(ShowsPicture(x.Root(), CliPicture("Species", 13, 2, 5), {13, 8, 32}));
}

TEST_F(SaverWindow, FollowsTheWindowAsItGrowsAndShrinks) {
    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    auto saver = StartSaver({"--window-id", Hex(window), "--surface", surface, "--steps", "2", "--seed", "5"});
    ASSERT_TRUE(ShowsPicture(window, CliPicture("Species", 6, 2, 5), {6, 6, 4}));
    x.Resize(window, 520, 400);  // 10 pixels a cell: 480 x 320
    EXPECT_TRUE(ShowsPicture(window, CliPicture("Species", 10, 2, 5), {10, 20, 40}));
    x.Resize(window, 150, 100);  // 3 pixels a cell: 144 x 96
    EXPECT_TRUE(ShowsPicture(window, CliPicture("Species", 3, 2, 5), {3, 3, 2}));
}

TEST_F(SaverWindow, EndsWhenItsWindowIsDestroyed) {
    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    auto saver = StartSaver({"--window-id", Hex(window), "--surface", surface, "--steps", "1", "--seed", "0"});
    ASSERT_TRUE(ShowsPicture(window, CliPicture("Species", 6, 1, 0), {6, 6, 4}));
    x.Destroy(window);
    EXPECT_EQ(saver->WaitForExit(10s), 0);
}

TEST_F(SaverWindow, OwnWindowCoversTheScreenWithTheSamePicture) {
    // No window manager: the full-screen window is placed by the program itself.
    auto saver = StartSaver({"--surface", surface, "--steps", "2", "--seed", "5"}, {"QT_QPA_PLATFORM=xcb"});
    EXPECT_TRUE(ShowsPicture(x.Root(), CliPicture("Species", 13, 2, 5), {13, 8, 32}));
}

TEST_F(SaverWindow, FpsShowsTheFrameRateInTheBottomLeftCorner) {
    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    auto saver = StartSaver({"--window-id", Hex(window), "--surface", surface, "--steps", "2", "--seed", "5", "--fps"});
    const QImage picture = CliPicture("Species", 6, 2, 5);
    // The text's box sits in the corner; everything outside it is the picture.
    const QRect corner(0, 150, 140, 50);
    int white = 0, wrong = -1;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((white < 10 || wrong != 0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        const QImage shown = x.Grab(window);
        ASSERT_EQ(shown.size(), QSize(300, 200));
        white = wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (corner.contains(x, y)) {
                    white += (shown.pixel(x, y) & 0xffffff) == 0xffffff;
                    continue;
                }
                const bool inside = x >= 6 && y >= 4 && x < 294 && y < 196;
                const QRgb expected = inside ? picture.pixel(x - 6, y - 4) : qRgb(0, 0, 0);
                wrong += (shown.pixel(x, y) & 0xffffff) != (expected & 0xffffff);
            }
    }
    EXPECT_GE(white, 10) << "no text in the corner";
    EXPECT_EQ(wrong, 0) << "pixels outside the corner differ from the picture";
}

TEST_F(SaverWindow, ShowsTheLastSurfaceOfTheDesktopProgramByDefault) {
    const fs::path working = scratch.Path() / "data" / "quilvane";
    fs::create_directories(working / "surfaces");
    fs::copy_file(surface, working / "surfaces" / "mine.qvf");
    ASSERT_TRUE(WriteDesktopConfiguration(working, "surfaces/mine.qvf"));
    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    auto saver = StartSaver({"--window-id", Hex(window), "--steps", "2", "--seed", "5"});
    EXPECT_TRUE(ShowsPicture(window, CliPicture("Species", 6, 2, 5), {6, 6, 4}));
}

TEST_F(SaverWindow, ALastSurfaceThatIsGoneGivesWayToAFreshOne) {
    const fs::path working = scratch.Path() / "data" / "quilvane";
    fs::create_directories(working);
    ASSERT_TRUE(WriteDesktopConfiguration(working, "gone.qvf"));
    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    auto saver = StartSaver({"--window-id", Hex(window), "--steps", "1"});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int grey = -1;
    while (grey != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        const QImage shown = x.Grab(window);
        ASSERT_EQ(shown.size(), QSize(300, 200));
        grey = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) grey += (shown.pixel(x, y) & 0xffffff) == Grey;
    }
    EXPECT_EQ(grey, 0) << "a fresh surface fills a 300 x 200 window at 2 pixels a cell";
    const std::string said = FileText(scratch / "saver-err.txt");
    EXPECT_NE(said.find("gone.qvf"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(working / "gone.qvf"));
}

TEST_F(SaverWindow, RefusesAWindowThatDoesNotExist) {
    std::string err;
    EXPECT_EQ(RunToEnd(QV_SAVER_PATH, {"--window-id", "0x3fffff0"}, Environment(), scratch / "err.txt", err), 1);
    EXPECT_NE(err.find("there is no window 0x3fffff0"), std::string::npos) << err;
}

// Without a surface named anywhere: a fresh one, fitted so that its cells
// fill the window exactly, at the asked biot size or at least 2 pixels.
struct FreshCase {
    std::vector<std::string> Args;
    int CellPixels;
};
void PrintTo(const FreshCase& c, std::ostream* out) { *out << c.CellPixels << " pixels a cell"; }

class FreshSurface : public SaverWindow, public ::testing::WithParamInterface<FreshCase> {};

INSTANTIATE_TEST_SUITE_P(BiotSizes, FreshSurface,
                         ::testing::Values(FreshCase{{}, 2}, FreshCase{{"--biot-size", "5"}, 5}));

TEST_P(FreshSurface, FillsTheWindowWithWholeCells) {
    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    std::vector<std::string> args{"--window-id", Hex(window), "--steps", "1", "--seed", "3"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    auto saver = StartSaver(args);
    const int k = GetParam().CellPixels;
    QImage shown;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    do {
        std::this_thread::sleep_for(50ms);
        shown = x.Grab(window);
    } while ((shown.isNull() || shown.pixel(0, 0) == (0xff000000u | Grey)) &&
             std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(shown.size(), QSize(300, 200));
    int greyPixels = 0, splitCells = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            greyPixels += (shown.pixel(x, y) & 0xffffff) == Grey;
            splitCells += shown.pixel(x, y) != shown.pixel(x - x % k, y - y % k);
        }
    EXPECT_EQ(greyPixels, 0) << "the surface does not cover the window";
    EXPECT_EQ(splitCells, 0) << "pixels differ inside a " << k << " x " << k << " cell";
}

}  // namespace
}  // namespace qv::test
