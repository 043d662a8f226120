// quilvane-cli render, run as a program on a small surface it seeded.
#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "picture/colour_tables.h"
#include "render/qt_colour.h"
#include "sim/parameters.h"
#include "store/surface_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("qv_render_cli_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        surface = (folder / "small.qvf").string();
        ASSERT_EQ(Run("init --seed 3 --size 20x10 --out " + surface), 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& arguments) {
        const std::string command = std::string(QV_CLI_PATH) + " " + arguments + " > " +
                                    (folder / "out.txt").string() + " 2> " + (folder / "err.txt").string();
        return std::system(command.c_str());
    }
    std::string Path(const char* name) const { return (folder / name).string(); }

    World LoadedSurface() const {
        World w;
        SurfaceView view;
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
    EXPECT_EQ(FromQRgb(picture.pixel(100, 36)), w.GenomeOf(w.SlotAt(5, 6))[1] & 0xFFFFFF);
}

TEST_F(RenderCommand, RefusesWithOneLineAndAnErrorCode) {
    for (const std::string& arguments :
         {surface + " --mode Nothing --out " + Path("x.png"), surface + " --mode Species --out " + Path("x.gif"),
          surface + " --mode Species --select 20,0 --out " + Path("x.png"),
          Path("missing.qvf") + " --mode Species --out " + Path("x.png")}) {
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
