// XScreenSaver itself running quilvane-saver under a private Xvfb: blanking
// the screen with it, ending it when the screen unblanks, and previewing it
// in its settings program. The screenshots are kept in QV_SCREENSHOT_DIR.
#include <gtest/gtest.h>
#include <pwd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "saver/saver_options.h"
#include "saver/surface_fit.h"
#include "saver_process.h"
#include "x_test_server.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether others may run the program: every folder above it searchable
// and the file executable.
bool RunnableByOthers(fs::path path) {
    if ((fs::status(path).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    while (path.has_relative_path() && path != path.parent_path()) {
        path = path.parent_path();
        if ((fs::status(path).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    }
    return true;
}

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The command lines of running processes that mention the text.
std::vector<std::string> ProcessesMentioning(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string line = FileText(entry.path() / "cmdline");
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(text) != std::string::npos && line.find("quilvane-saver") != std::string::npos)
            found.push_back(line);
    }
    return found;
}

class WithXScreenSaver : public ::testing::Test {
protected:
    // Starts the X server at the given size and the daemon on it, or skips;
    // the daemon runs the saver as `saver` (the program itself, or a link).
    void Begin(int width, int height, const std::string& saver = QV_SAVER_PATH) {
        if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        if (!OnPath("xscreensaver") || !OnPath("xscreensaver-command"))
            GTEST_SKIP() << "XScreenSaver is not installed (apt-get install xscreensaver)";
        // XScreenSaver launches no module as root: as root, it runs as nobody.
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || !OnPath("setpriv")) GTEST_SKIP() << "running as root without a user nobody and setpriv";
            if (!RunnableByOthers(QV_SAVER_PATH))
                GTEST_SKIP() << "the user nobody cannot reach " << QV_SAVER_PATH << " (a folder above is private)";
            asUser = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
            fs::permissions(scratch.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
        }
        std::string reason;
        ASSERT_TRUE(x.Start(width, height, reason)) << reason;
        fs::create_directories(home);
        fs::copy_file(fs::path(QV_VECTORS_DIR) / "init-m0-s1-48x32.qvf", surface);
        fs::permissions(surface, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        std::ofstream(home + "/.xscreensaver") << "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\n"
                                                  "splash: False\nfade: False\nunfade: False\nprograms: \\\n  "
                                               << saver << " --root --surface " << surface
                                               << " --steps 2 --seed 5 \\n\\\n";
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            for (const std::string& path : {home, home + "/.xscreensaver"})
                ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        daemon = Start({"xscreensaver", "-no-splash", "-verbose"}, "daemon.txt");
    }

    std::unique_ptr<Program> Start(const std::vector<std::string>& command, const std::string& log) {
        std::vector<std::string> words = asUser;
        words.insert(words.end(), command.begin(), command.end());
        const std::string program = words.front();
        words.erase(words.begin());
        return std::make_unique<Program>(program == "xscreensaver" || program == "xscreensaver-command"
                                             ? "/usr/bin/" + program
                                             : program,
                                         words, std::vector<std::string>{"DISPLAY=" + x.Display(), "HOME=" + home},
                                         scratch / log);
    }

    // Tells the daemon; it answers once it is up, so the first order is retried.
    bool Command(const std::string& order) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Start({"xscreensaver-command", order}, "command.txt")->WaitForExit(10s) == 0) return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    QImage CliPicture(int cellPixels) {
        const std::string out = scratch / ("cli-" + std::to_string(cellPixels) + ".png");
        std::string err;
        EXPECT_EQ(RunToEnd(QV_CLI_PATH,
                           {"render", surface, "--mode", "Species", "--biot-size", std::to_string(cellPixels),
                            "--steps", "2", "--seed", "5", "--out", out},
                           {"QT_QPA_PLATFORM=offscreen"}, scratch / "cli.txt", err),
                  0)
            << err;
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }

    // Grabs the window until it shows the picture fitted to its size;
    // keeps the last grab as the named screenshot.
    ::testing::AssertionResult ShowsSurface(xcb_window_t window, const std::string& screenshot) {
        QImage shown, expected;
        saver::PictureFit fit;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            shown = x.Grab(window);
            if (!shown.isNull()) {
                const saver::PictureFit now = saver::FitPicture(shown.width(), shown.height(), 48, 32);
                if (expected.isNull() || now.CellPixels != fit.CellPixels) expected = CliPicture(now.CellPixels);
                fit = now;
                QImage want(shown.size(), QImage::Format_RGB32);
                want.fill(Qt::black);
                for (int y = 0; y < expected.height(); ++y)
                    for (int c = 0; c < expected.width(); ++c)
                        if (want.rect().contains(c + fit.Left, y + fit.Top))
                            want.setPixel(c + fit.Left, y + fit.Top, expected.pixel(c, y));
                if (shown == want) break;
            }
            std::this_thread::sleep_for(100ms);
        }
        fs::create_directories(QV_SCREENSHOT_DIR);
        if (!shown.isNull()) shown.save(QString::fromStdString(std::string(QV_SCREENSHOT_DIR) + "/" + screenshot));
        if (std::chrono::steady_clock::now() < deadline) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window never showed the surface; see " << screenshot << "\n"
                                             << FileText(scratch / "daemon.txt");
    }

    XTestServer x;
    Scratch scratch;
    std::vector<std::string> asUser;
    std::string home = scratch / "home";
    std::string surface = scratch / "surface.qvf";
    std::unique_ptr<Program> daemon;
};

TEST_F(WithXScreenSaver, BlanksTheScreenWithTheSaverAndEndsItOnReturn) {
    Begin(640, 480);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string before = FileText(surface);
    ASSERT_TRUE(Command("-activate"));
    EXPECT_TRUE(ShowsSurface(x.Root(), "xscreensaver-activate.png"));
    ASSERT_FALSE(ProcessesMentioning(surface).empty());
    ASSERT_TRUE(Command("-deactivate"));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!ProcessesMentioning(surface).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(ProcessesMentioning(surface).empty()) << "the saver outlived the blanking";
    EXPECT_EQ(FileText(surface), before);
}

TEST_F(WithXScreenSaver, SettingsProgramPreviewsTheSaverInItsWindow) {
    if (!OnPath("xscreensaver-settings")) GTEST_SKIP() << "xscreensaver-settings is not installed";
    // The settings program builds a module's options from its description,
    // found by the program's name (/usr/share/xscreensaver/config/NAME.xml),
    // and drops every option the description does not declare: here the
    // test's --steps and --seed, without which the preview evolves. Under a
    // name no description has, it runs the command line as written, whether
    // or not the package is installed.
    const std::string saver = scratch / "quilvane-saver-as-tested";
    fs::create_symlink(QV_SAVER_PATH, saver);
    // The settings window is larger than 640 x 480; the preview must be on
    // the screen whole to be read back.
    Begin(1280, 1024, saver);
    if (IsSkipped() || HasFatalFailure()) return;
    // xscreensaver-command -demo turns into the settings program and stays;
    // its preview runs the module's command with --window-id added.
    ASSERT_TRUE(Command("-version"));  // the daemon is up
    auto settings = Start({"xscreensaver-command", "-demo"}, "settings.txt");
    std::optional<uint32_t> preview;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!preview && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : ProcessesMentioning(surface)) {
            const size_t at = line.find("--window-id ");
            if (at != std::string::npos) preview = saver::ParseWindowId(line.substr(at + 12, line.find(' ', at + 12) - at - 12));
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(preview) << "the settings program started no preview\n" << FileText(scratch / "settings.txt");
    EXPECT_TRUE(ShowsSurface(*preview, "xscreensaver-preview.png"));
    x.Grab(x.Root()).save(QString::fromStdString(std::string(QV_SCREENSHOT_DIR) + "/xscreensaver-settings.png"));
}

}  // namespace
}  // namespace qv::test
