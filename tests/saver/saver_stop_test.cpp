// quilvane-saver ends within 100 ms of SIGTERM or SIGINT while its worker
// is evolving the surface, and leaves every file as it found it: the
// surface it showed, the configuration that named it, and no new file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "desktop_config.h"
#include "saver_process.h"
#include "x_test_server.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The window's background until the saver draws; a pixel of another colour is the sign that
// drawing has begun.
constexpr uint32_t Grey = 0x808080;

// Every file under the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keyed by path, so comparing two of these maps reveals added, missing and changed files.
    // Folders are not recorded.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = FileText(entry.path());
    return files;
}

class SaverStop : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Signals, SaverStop, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Sigterm" : "Sigint"; });

TEST_P(SaverStop, EndsWithin100MsAndLeavesTheFilesAsTheyWere) {
    // Declared before the scratch folder and the saver, so it is destroyed last: when a check ends
    // the test early, the saver is killed while its display and files still exist.
    XTestServer x;
    std::string reason;
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb); nothing to draw on";
    ASSERT_TRUE(x.Start(640, 480, reason)) << reason;
    Scratch scratch;
    const fs::path working = scratch.Path() / "data" / "quilvane";
    fs::create_directories(working);
    fs::copy_file(fs::path(QV_VECTORS_DIR) / "run-m0-s1-then-s2-100steps.qvf", working / "last.qvf");
    ASSERT_TRUE(WriteDesktopConfiguration(working, "last.qvf"));
    // Taken before the saver starts, so its stderr file is not included.
    const auto before = Contents(scratch.Path());

    const xcb_window_t window = x.CreateWindow(300, 200, Grey);
    // No --surface is given: the saver has to find last.qvf through the configuration under
    // XDG_DATA_HOME.
    Program saver(QV_SAVER_PATH, {"--window-id", std::to_string(window), "--delay", "10000"},
                  {"DISPLAY=" + x.Display(), "XDG_DATA_HOME=" + (scratch / "data"), "HOME=" + scratch.Path().string()},
                  scratch / "stderr.txt");
    ASSERT_TRUE(saver.Started());
    // Drawing, and the worker well into its run.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Looks at the middle of the 300 x 200 window. The pixel value carries alpha in its top byte,
    // so the grey is compared with full alpha added.
    auto drawn = [&] {
        const QImage shown = x.Grab(window);
        return !shown.isNull() && shown.pixel(150, 100) != (0xff000000u | Grey);
    };
    while (!drawn() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(drawn()) << FileText(scratch / "stderr.txt");
    std::this_thread::sleep_for(500ms);

    // Read before the signal is sent, so its delivery counts towards the 100 ms.
    const auto sent = std::chrono::steady_clock::now();
    kill(saver.Pid(), GetParam());
    // Waits far beyond the limit, so a slow stop is still measured and reported.
    const int status = saver.WaitForExit(5s);
    const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
    std::cout << "stopped " << milliseconds << " ms after the signal\n";
    RecordProperty("StopMilliseconds", std::to_string(milliseconds));
    // Zero means the saver ended by itself; a death by SIGTERM would give 128 + 15 = 143.
    EXPECT_EQ(status, 0) << FileText(scratch / "stderr.txt");
    EXPECT_LT(milliseconds, 100.0);

    // This file comes from the test's own redirection and would otherwise count as a new one.
    fs::remove(scratch / "stderr.txt");
    EXPECT_TRUE(Contents(scratch.Path()) == before) << "a file was written, changed or left behind";
}

}  // namespace
}  // namespace qv::test
