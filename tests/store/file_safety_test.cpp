// What the store does with hostile places: files that are not regular
// files, files shorter than their header says, symbolic links, read-only
// targets, and temporary files left behind by a save that was killed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "store/file_io.h"
#include "store/mix_file.h"
#include "store/surface_file.h"
#include "store/surface_image.h"
#include "store/temp_files.h"
#include "store_fixture.h"
#include "world_compare.h"

namespace qv {
namespace {

using namespace qv::testing;
namespace fs = std::filesystem;

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended (and was reaped), for stale names.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(FileSafety, WhatIsNotARegularFileIsRefusedAtOnce) {
    SurfaceView v;
    TempFolder folder;
    const std::string fifo = folder.File("fifo.qvf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it for reading would wait
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.Path()}) {
        World w = MakeMarkedWorld(4, 4);
        const World before = w;
        const StoreResult r = LoadSurfaceFile(w, v, path, 0);
        EXPECT_TRUE(r.Failed) << path;
        EXPECT_EQ(r.Message, "Invalid QVF File") << path;
        EXPECT_EQ(r.Detail, path + ": not a regular file");
        EXPECT_EQ(FirstDifference(w, before), "") << path;
    }
}

// A file of 6 x 4 cells, spoiled in one way each: the caption stays, the
// detail names the file and the reason.
TEST(FileSafety, RefusalsNameTheFileAndTheReason) {
    SurfaceView v;
    World source = MakeMarkedWorld(6, 4);
    TempFolder folder;
    const std::string path = folder.File("s.qvf");
    ASSERT_FALSE(SaveSurfaceFile(source, v, path, {}).Failed);
    const std::vector<uint8_t> good = FileBytes(path);
    struct Case {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Spoil;
        std::string Reason;
    };
    const Case cases[] = {
        {"bad signature", [](std::vector<uint8_t>& b) { b[2] = '3'; }, "bad signature"},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "bad signature"},
        {"block cut", [](std::vector<uint8_t>& b) { b.resize(600); },
         "shorter than its header says (600 of at least 1024 bytes)"},
        {"rows 0", [](std::vector<uint8_t>& b) { SetWordAt(b, 4, 0); },
         "header out of range (6 columns, 0 rows, biot size 4)"},
        {"biot size 21", [](std::vector<uint8_t>& b) { SetWordAt(b, 12, 21); },
         "header out of range (6 columns, 4 rows, biot size 21)"},
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); },
         "shorter than its header says (5055 of 5056 bytes)"},
        {"promises 2048 x 2048", [](std::vector<uint8_t>& b) { SetWordAt(b, 4, 2048); SetWordAt(b, 8, 2048); },
         "shorter than its header says (5056 of 704644096 bytes)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.Spoil(b);
        PutFileBytes(path, b);
        World w = MakeMarkedWorld(4, 4);
        const StoreResult r = LoadSurfaceFile(w, v, path, 0);
        EXPECT_TRUE(r.Failed) << c.Name;
        EXPECT_EQ(r.Message, "Invalid QVF File") << c.Name;
        EXPECT_EQ(r.Detail, path + ": " + c.Reason) << c.Name;
        const StoreResult mixed = MixSurfaceFile(w, v, path, false);
        EXPECT_EQ(mixed.MessageWithDetail(), "Invalid QVF File: " + path + ": " + c.Reason) << c.Name;
    }
}

TEST(FileSafety, ReadingStopsAtWhatTheHeaderPromises) {
    SurfaceView v;
    World source = MakeMarkedWorld(6, 4);
    TempFolder folder;
    const std::string path = folder.File("s.qvf");
    ASSERT_FALSE(SaveSurfaceFile(source, v, path, {}).Failed);
    std::vector<uint8_t> b = FileBytes(path);
    const size_t promised = b.size();
    b.resize(promised + 3'000'000, 0xEE);
    PutFileBytes(path, b);
    std::vector<uint8_t> read;
    ASSERT_FALSE(ReadSurfaceFile(path, read).Failed);
    EXPECT_EQ(read.size(), promised);
    // a header promising more than is there: only the header and block are read
    SetWordAt(b, 4, 2048);
    SetWordAt(b, 8, 2048);
    PutFileBytes(path, b);
    EXPECT_TRUE(ReadSurfaceFile(path, read).Failed);
    EXPECT_LE(read.size(), 1024u);
}

TEST(FileSafety, SavingThroughALinkWritesTheLinkedFileAndKeepsTheLink) {
    SurfaceView v;
    TempFolder folder;
    fs::create_directory(folder.File("real"));
    const std::string target = folder.File("real/s.qvf");
    const std::string link = folder.File("s.qvf");
    World first = MakeMarkedWorld(4, 4);
    first.Clock = 1;
    ASSERT_FALSE(SaveSurfaceFile(first, v, target, {}).Failed);
    fs::create_symlink("real/s.qvf", link);
    World second = MakeMarkedWorld(4, 4);
    second.Clock = 2;
    const StoreResult saved = SaveSurfaceFile(second, v, link, {});
    ASSERT_FALSE(saved.Failed) << saved.MessageWithDetail();
    EXPECT_TRUE(fs::is_symlink(link));
    World back = MakeMarkedWorld(4, 4);
    ASSERT_FALSE(LoadSurfaceFile(back, v, target, 0).Failed);
    EXPECT_EQ(back.Clock, 2);
    EXPECT_EQ(NamesIn(folder.File("real")), std::vector<std::string>{"s.qvf"});
}

TEST(FileSafety, AReadOnlyFileIsRefusedNotReplaced) {
    SurfaceView v;
    TempFolder folder;
    const std::string path = folder.File("s.qvf");
    World w = MakeMarkedWorld(4, 4);
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}).Failed);
    const std::vector<uint8_t> before = FileBytes(path);
    ::chmod(path.c_str(), 0444);
    w.Clock = 55;
    const StoreResult r = SaveSurfaceFile(w, v, path, {});
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, "Surface not saved: the file is read-only");
    EXPECT_EQ(r.Detail, path);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"s.qvf"});
}

TEST(FileSafety, TemporaryFilesOfEndedWritersGoWithTheNextSave) {
    SurfaceView v;
    TempFolder folder;
    const std::string path = folder.File("s.qvf");
    // A save killed half-way: its temporary file stays behind.
    const pid_t child = ::fork();
    if (child == 0) {
        ReplacingFile file(path);
        const std::vector<uint8_t> half(100000, 7);
        file.Write(half);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string stray = "." + std::string("s.qvf") + ".qvtmp-" + std::to_string(child) + "-";
    ASSERT_EQ(NamesIn(folder.Path()).size(), 1u);
    EXPECT_EQ(NamesIn(folder.Path())[0].rfind(stray, 0), 0u) << NamesIn(folder.Path())[0];
    // One of an ended process for another file, one of a living process,
    // and a name that only looks alike.
    const std::string ended = ".t.qvf.qvtmp-" + std::to_string(EndedProcess()) + "-abcdef";
    const std::string living = ".u.qvf.qvtmp-" + std::to_string(::getppid()) + "-abcdef";
    const std::string foreign = ".u.qvf.qvtmp-12x-abcdef";
    for (const std::string& name : {ended, living, foreign}) PutFileBytes(folder.File(name), {1, 2, 3});

    World w = MakeMarkedWorld(4, 4);
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}).Failed);
    std::vector<std::string> expected = {foreign, living, "s.qvf"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder.Path()), expected);
}

TEST(FileSafety, KeepingThePreviousVersionLeavesItBesideTheNewFile) {
    SurfaceView v;
    TempFolder folder;
    const std::string path = folder.File("s.qvf");
    World w = MakeMarkedWorld(4, 4);
    w.Clock = 10;
    // nothing to keep when there is no file yet
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}, true).Failed);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"s.qvf"});
    const std::vector<uint8_t> old = FileBytes(path);
    w.Clock = 11;
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}, true).Failed);
    EXPECT_EQ(FileBytes(PreviousVersionName(path)), old);
    EXPECT_NE(FileBytes(path), old);
    // a plain save leaves the kept version alone
    w.Clock = 12;
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}).Failed);
    EXPECT_EQ(FileBytes(PreviousVersionName(path)), old);
}

TEST(FileSafety, AnEmptyFileNameIsSaidSo) {
    SurfaceView v;
    World w = MakeMarkedWorld(4, 4);
    const StoreResult r = SaveSurfaceFile(w, v, "", {});
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, "Surface not saved: no file name given");
}

}  // namespace
}  // namespace qv
