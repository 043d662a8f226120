// quilvane-cli run --frames / --video, run as a program on a small surface
// of odd size, read back with FFmpeg's own demuxer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QString>
#include <cmath>

#include "video/video_probe.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TimeLapse : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("qv_time_lapse_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        surface = Path("small.qvf");
        // 21 x 11 cells: odd in both directions at an odd biot size
        ASSERT_EQ(Run("init --seed 3 --size 21x11 --out " + surface), 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& arguments) {
        const std::string command = "cd " + folder.string() + " && " + QV_CLI_PATH + " " + arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::string Errors() const { return Bytes(folder / "err.txt"); }

    fs::path folder;
    std::string surface;
};

TEST_F(TimeLapse, FramesAreTheRenderPicturesAtTheSameClocks) {
    for (const std::string mode : {"Species", "Events", "Energy"}) {
        SCOPED_TRACE(mode);
        fs::remove_all(folder / "frames");
        ASSERT_EQ(Run("run " + surface + " --steps 7 --seed 5 --frames frames --frame-every 3 --mode " + mode +
                      " --biot-size 3 -o o.qvf"),
                  0)
            << Errors();
        // the surface as loaded, then after steps 3 and 6; step 7 is no multiple of 3
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_EQ(Run("render " + surface + " --mode " + mode + " --biot-size 3 --seed 5 --steps " +
                          std::to_string(3 * frame) + " -o drawn.png"),
                      0);
            const fs::path taken = folder / "frames" / ("frame-00000" + std::to_string(frame) + ".png");
            ASSERT_TRUE(fs::exists(taken)) << taken;
            EXPECT_EQ(Bytes(taken), Bytes(folder / "drawn.png")) << taken;
        }
        EXPECT_FALSE(fs::exists(folder / "frames" / "frame-000003.png"));
    }
    // Taking pictures at another biot size leaves the saved surface as it
    // would be without them (the file holds its own name: the same one).
    const std::string withPictures = Bytes(folder / "o.qvf");
    ASSERT_EQ(Run("run " + surface + " --steps 7 --seed 5 -o o.qvf"), 0);
    EXPECT_TRUE(Bytes(folder / "o.qvf") == withPictures);
}

using test::Probe;
using test::VideoFacts;

// The luma plane of the video's first frame, width * height bytes, or empty.
std::vector<uint8_t> FirstLuma(const std::string& path, int& width, int& height) {
    std::vector<std::vector<uint8_t>> lumas = test::FrameLumas(path, 1, width, height);
    return lumas.empty() ? std::vector<uint8_t>{} : std::move(lumas.front());
}

using test::Luma;

TEST_F(TimeLapse, VideoHoldsEveryPictureAtTheAskedRatePaddedToEvenSize) {
    for (const std::string file : {"v.mp4", "v.webm", "v.mkv"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(Run("run " + surface + " --steps 10 --seed 5 --video " + file + " --frame-every 2 --fps 12 --biot-size 3 -o o.qvf"),
                  0)
            << Errors();
        EXPECT_NE(Bytes(folder / "out.txt").find(", video " + file + " ("), std::string::npos);
        const VideoFacts facts = Probe(Path(file));
        EXPECT_EQ(facts.Frames, 6);  // clocks 0, 2, 4, 6, 8 and 10
        EXPECT_EQ(facts.Width, 64);  // 63 pixels padded by one column
        EXPECT_EQ(facts.Height, 34); // 33 pixels padded by one row
        EXPECT_EQ(facts.Rate.num, 12 * facts.Rate.den);
        EXPECT_FALSE(facts.Codec.empty());
    }
    // The first frame is the loaded surface's picture at the top left,
    // pixel for pixel up to the encoder's small error, then black.
    ASSERT_EQ(Run("render " + surface + " --mode Species --biot-size 3 -o first.png"), 0);
    const QImage picture(QString::fromStdString(Path("first.png")));
    for (const std::string file : {"v.mp4", "v.webm"}) {
        SCOPED_TRACE(file);
        int width = 0, height = 0;
        const std::vector<uint8_t> luma = FirstLuma(Path(file), width, height);
        ASSERT_EQ(luma.size(), size_t(64 * 34));
        double error = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) error += std::abs(luma[size_t(y * width + x)] - Luma(picture.pixel(x, y)));
        EXPECT_LT(error / (picture.width() * picture.height()), 3.0);
        double padding = 0;
        for (int y = 0; y < height; ++y) padding += luma[size_t(y * width + 63)];
        for (int x = 0; x < width; ++x) padding += luma[size_t(33 * width + x)];
        EXPECT_LT(padding / (height + width), 20.0);  // black is 16
    }
}

// The outer process id of the first child of pid, or 0.
pid_t FirstChildOf(pid_t pid) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    long child = 0;
    return children >> child ? pid_t(child) : 0;
}

// The temporary files in folder.
std::vector<std::string> TemporariesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".qvtmp-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// A video in writing is a temporary file that its writer holds locked. A
// save into the same folder by another process cleans up the temporary
// files nobody holds, and leaves this one, whatever the process id in its
// name: here the writer runs in a PID namespace of its own (as in a
// container), where its id is one that names nobody out here.
TEST_F(TimeLapse, AnotherSavesCleanupLeavesAVideoInWritingInAnotherPidNamespace) {
    if (std::system("unshare -p -f --mount-proc true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare -p -f --mount-proc is not permitted here (it needs CAP_SYS_ADMIN)";
    // In the namespace, the shell is process 1 and the program the process
    // after 400000 (ns_last_pid), an id this namespace is unlikely to have.
    const std::string inside = "echo 400000 >/proc/sys/kernel/ns_last_pid 2>/dev/null; '" + std::string(QV_CLI_PATH) +
                               "' run small.qvf --steps 2000000000 --seed 1 --video v.mkv --stats st.csv --every 1 "
                               "-o o.qvf; exit $?";
    std::vector<std::string> words = {"unshare", "-p", "-f", "--mount-proc", "sh", "-c", inside};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, Path("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t unshare = 0;
    ASSERT_EQ(posix_spawnp(&unshare, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The video's temporary file is made before the first row of statistics.
    bool running = false;
    for (int i = 0; i < 12000 && !running; ++i) {
        running = Bytes(folder / "st.csv").find('\n') != Bytes(folder / "st.csv").rfind('\n');
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(running) << Errors();
    const std::vector<std::string> writing = TemporariesIn(folder);
    ASSERT_EQ(writing.size(), 1u);
    ASSERT_EQ(writing[0].rfind(".v.mkv.qvtmp-", 0), 0u) << writing[0];

    ASSERT_EQ(Run("init --seed 2 --size 10x10 --out other.qvf"), 0) << Errors();  // its save cleans the folder up
    EXPECT_EQ(TemporariesIn(folder), writing);

    const pid_t program = FirstChildOf(FirstChildOf(unshare));
    ASSERT_GT(program, 0);
    ::kill(program, SIGTERM);
    int status = 0;
    ::waitpid(unshare, &status, 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 128 + SIGTERM) << Errors();
    EXPECT_GE(Probe(Path("v.mkv")).Frames, 2);
    EXPECT_TRUE(fs::exists(folder / "o.qvf"));
    EXPECT_TRUE(TemporariesIn(folder).empty());
}

TEST_F(TimeLapse, MistakesAreUsageErrorsBeforeAnythingIsWritten) {
    const std::string before = Bytes(surface);
    struct Case {
        std::string Arguments;
        std::string Message;
    };
    const Case cases[] = {
        {"--frames f --frame-every 0", "--frame-every must be between 1 and 2147483647"},
        {"--video v.mp4 --fps 0", "--fps must be between 1 and 240"},
        {"--frames f --biot-size 21", "--biot-size must be between 1 and 20"},
        {"--frames f --mode Nothing", "--mode must be one of Species, Events, Energy, MutRate, Pregnt, Age, Boost, "
                                      "Related, Alive, Hormone, Gender, Biots, Extra"},
        {"--video v.avi", "--video must end in .mp4, .webm or .mkv"},
        {"--video -", "--video: a video cannot go to standard output"},
        {"--frames -", "--frames: pictures cannot go to standard output"},
        {"--frames ''", "--frames must name a folder"},
        {"--mode Energy", "--mode needs --frames or --video"},
        {"--frame-every 2", "--frame-every needs --frames or --video"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run("run " + surface + " --steps 2 " + c.Arguments), 2) << c.Arguments;
        EXPECT_EQ(Errors(), "quilvane-cli: " + c.Message + "\n") << c.Arguments;
    }
    EXPECT_EQ(Bytes(surface), before);
    EXPECT_FALSE(fs::exists(folder / "f"));
    EXPECT_FALSE(fs::exists(folder / "v.mp4"));
}

TEST_F(TimeLapse, FramesFolderIsCheckedBeforeTheRun) {
    const std::string before = Bytes(surface);
    std::ofstream(Path("plain.txt")) << "not a folder";
    for (const std::string target : {"plain.txt", "missing/frames"}) {
        EXPECT_EQ(Run("run " + surface + " --steps 2 --frames " + target), 1) << target;
        EXPECT_NE(Errors().find("--frames " + target + ": "), std::string::npos) << Errors();
        EXPECT_EQ(Bytes(surface), before) << target;
    }
    // A picture that cannot be written ends the pictures, not the run.
    fs::create_directories(folder / "taken" / "frame-000001.png");
    EXPECT_EQ(Run("run " + surface + " --steps 3 --frames taken -o saved.qvf"), 1);
    EXPECT_NE(Errors().find("frame-000001.png: cannot be written: not a regular file (the surface was saved to saved.qvf)"),
              std::string::npos)
        << Errors();
    EXPECT_TRUE(fs::exists(folder / "saved.qvf"));
    EXPECT_TRUE(fs::exists(folder / "taken" / "frame-000000.png"));
    EXPECT_FALSE(fs::exists(folder / "taken" / "frame-000002.png"));
    // A folder that is not there yet, in one that is, is made.
    EXPECT_EQ(Run("run " + surface + " --steps 1 --frames new -o o.qvf"), 0) << Errors();
    EXPECT_TRUE(fs::exists(folder / "new" / "frame-000001.png"));
}

}  // namespace
}  // namespace qv
