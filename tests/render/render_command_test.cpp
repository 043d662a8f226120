// quilvane-cli render, run as a program on a small surface it seeded.
#include <gtest/gtest.h>

#include <QImage>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "picture/colour_tables.h"
#include "render/qt_colour.h"
#include "sim/parameters.h"
#include "store/file_size_limit.h"
#include "store/surface_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The command-line program is run through the shell, and the pictures, messages and exit codes it
// leaves behind are checked. Before a test, SetUp makes a folder and has the program seed a 20 x
// 10 surface there; TearDown deletes the folder with everything in it. Expected colours are worked
// out from that surface file, loaded directly into a World, and compared with pixels of the
// written picture. The refusal tests look at err.txt and at which files exist afterwards.
class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        folder = fs::temp_directory_path() / ("qv_render_cli_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        surface = (folder / "small.qvf").string();
        ASSERT_EQ(Run("init --seed 3 --size 20x10 --out " + surface), 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Returns the raw status from std::system, not the exit code: 0 means success, but any other
    // value must go through WIFEXITED and WEXITSTATUS first. Both output files are overwritten on
    // each call, so read them before the next Run.
    int Run(const std::string& arguments) {
        const std::string command = std::string(QV_CLI_PATH) + " " + arguments + " > " +
                                    (folder / "out.txt").string() + " 2> " + (folder / "err.txt").string();
        return std::system(command.c_str());
    }
    std::string Path(const char* name) const { return (folder / name).string(); }
    std::string Text(const char* name) const {
        std::ifstream in(folder / name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    World LoadedSurface() const {
        World w;
        SurfaceView view;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot be used in a function that returns a World.
        EXPECT_FALSE(LoadSurfaceFile(w, view, surface, 0).Failed);
        return w;
    }

    fs::path folder;
    std::string surface;
};

TEST_F(RenderCommand, DrawsTheSpeciesDisplayAtTheAskedBiotSize) {
    ASSERT_EQ(Run("render " + surface + " --mode Species --biot-size 2 --key " + Path("key.png") + " --out " + Path("s.png")), 0);
    const QImage picture(QString::fromStdString(Path("s.png")));
    ASSERT_EQ(picture.width(), 40);
    ASSERT_EQ(picture.height(), 20);
    const World w = LoadedSurface();
    // Cell (7, 3) at biot size 2 covers x 14 to 15 and y 6 to 7, so pixel (15, 7) is its last
    // corner. A seeded cell may be dead, and is then black.
    const uint32_t expected = w.Alive[size_t(w.SlotAt(7, 3))] ? DisplayedSpeciesColour(w.GenomeOf(w.SlotAt(7, 3))[1]) : 0;
    EXPECT_EQ(FromQRgb(picture.pixel(15, 7)), expected);
    const QImage key(QString::fromStdString(Path("key.png")));
    EXPECT_EQ(key.width(), 81);
    EXPECT_EQ(key.height(), 293);
}

TEST_F(RenderCommand, SelectShowsTheClickedBiotInTheGenomePanel) {
    ASSERT_EQ(Run("render " + surface + " --mode Biots --biot-size 8 --select 5,6 --out " + Path("b.bmp")), 0);
    const QImage picture(QString::fromStdString(Path("b.bmp")));
    ASSERT_EQ(picture.width(), 160);
    const World w = LoadedSurface();
    // The panel shows the genome word itself as a colour, without DisplayedSpeciesColour; the mask
    // drops the top byte, which a 24-bit pixel cannot hold.
    EXPECT_EQ(FromQRgb(picture.pixel(100, 36)), w.GenomeOf(w.SlotAt(5, 6))[1] & 0xFFFFFF);
}

// Everything in the folder: a failed or refused picture leaves nothing.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(RenderCommand, AFullDiskLeavesNoPicture) {
    const std::string picture = Path("full.png");
    // Declared outside the block so that it outlives the limit, which ends with the inner scope.
    int status = 0;
    {
        // The surface is read, not written; the picture (some 1.9 KB) outgrows
        // the limit.
        const qv::test::FileSizeLimit limit(1024);
        status = Run("render " + surface + " --mode Age --biot-size 20 --out " + picture);
    }
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(Text("err.txt"), "quilvane-cli: " + picture + ": cannot be written: File too large\n");
    // Run's two output files and the seeded surface are all that may remain: neither a partial
    // picture nor a temporary file.
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"err.txt", "out.txt", "small.qvf"}));
}

TEST_F(RenderCommand, PicturesThatMayNotBeReplacedAreRefusedBeforeDrawing) {
    const std::string readOnly = Path("kept.png"), fifo = Path("fifo.png");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // its mode changes.
    std::ofstream(readOnly) << "kept";
    ::chmod(readOnly.c_str(), 0444);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no reader: writing it would wait for ever
    struct Case {
        std::string Arguments;
        std::string Message;
    };
    const Case cases[] = {
        {"--out " + readOnly, "--out " + readOnly + ": the file is read-only"},
        {"--out " + fifo, "--out " + fifo + ": not a regular file"},
        {"--out " + Path("s.png") + " --key " + readOnly, "--key " + readOnly + ": the file is read-only"},
        {"--out " + Path("missing/s.png"), "--out " + Path("missing/s.png") + ": the folder " + Path("missing") +
                                                " does not exist"},
    };
    for (const Case& c : cases) {
        const int status = Run("render " + surface + " --mode Species " + c.Arguments);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.Arguments;
        EXPECT_EQ(Text("err.txt"), "quilvane-cli: " + c.Message + "\n") << c.Arguments;
    }
    EXPECT_EQ(Text("kept.png"), "kept");
    // No s.png, although in the --key case its own path was fine: both targets are checked before
    // either picture is written.
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"err.txt", "fifo.png", "kept.png", "out.txt", "small.qvf"}));
}

TEST_F(RenderCommand, RefusesWithOneLineAndAnErrorCode) {
    // An unknown mode, an unsupported ending, a column one past the last (0 to 19) and a surface
    // that does not exist.
    for (const std::string& arguments :
         {surface + " --mode Nothing --out " + Path("x.png"), surface + " --mode Species --out " + Path("x.gif"),
          surface + " --mode Species --select 20,0 --out " + Path("x.png"),
          Path("missing.qvf") + " --mode Species --out " + Path("x.png")}) {
        // The raw status is enough here, since the test asks only that the run did not succeed.
        EXPECT_NE(Run("render " + arguments), 0) << arguments;
        EXPECT_FALSE(fs::exists(Path("x.png"))) << arguments;
        std::ifstream errors(Path("err.txt"));
        int lines = 0;
        for (std::string line; std::getline(errors, line);) ++lines;
        EXPECT_EQ(lines, 1) << arguments;
    }
}

}  // namespace
}  // namespace qv
