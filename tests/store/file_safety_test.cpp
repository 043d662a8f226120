// What the store does with hostile places: files that are not regular
// files, files shorter or longer than their header says, symbolic links and
// their loops, read-only targets, names as long as a file's may be, and
// temporary files left behind by a save that was killed or still written
// by another.
#include <fcntl.h>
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
#include "store/temporaries_in_writing.h"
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
        // 6 x 4 cells are 1024 + 168 * 24 bytes in version 2, 1024 + 148 * 24
        // in version 1: a tag that names the other length's version is damaged.
        {"version 1 tag on version 2 length", [](std::vector<uint8_t>& b) { b[2] = 'F'; },
         "damaged signature: the file is 5056 bytes long, as a version 2 file of this size is, where its "
         "signature's version 1 gives 4576"},
        {"version 2 tag on version 1 length", [](std::vector<uint8_t>& b) { b.resize(4576); },
         "damaged signature: the file is 4576 bytes long, as a version 1 file of this size is, where its "
         "signature's version 2 gives 5056"},
        {"version 1 tag one byte past version 2 length", [](std::vector<uint8_t>& b) { b[2] = 'F'; b.push_back(0); },
         ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.Spoil(b);
        PutFileBytes(path, b);
        World w = MakeMarkedWorld(4, 4);
        const StoreResult r = LoadSurfaceFile(w, v, path, 0);
        if (c.Reason.empty()) {  // a longer file of its own version, with trailing bytes
            EXPECT_FALSE(r.Failed) << c.Name << ": " << r.MessageWithDetail();
            continue;
        }
        EXPECT_TRUE(r.Failed) << c.Name;
        EXPECT_EQ(r.Message, "Invalid QVF File") << c.Name;
        EXPECT_EQ(r.Detail, path + ": " + c.Reason) << c.Name;
        const StoreResult mixed = MixSurfaceFile(w, v, path, false);
        EXPECT_EQ(mixed.MessageWithDetail(), "Invalid QVF File: " + path + ": " + c.Reason) << c.Name;
    }
}

TEST(FileSafety, ReadingStopsAtWhatTheHeaderPromisesAndSaysWhatWasIgnored) {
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
    const StoreResult r = ReadSurfaceFile(path, read);
    ASSERT_FALSE(r.Failed);
    EXPECT_EQ(read.size(), promised);
    const std::vector<std::string> notice = {path + ": 3000000 bytes after the end of the surface ignored"};
    EXPECT_EQ(r.Notices, notice);
    // The whole-file load and the mix say it too; the surface is the saved one.
    World loaded = MakeMarkedWorld(4, 4);
    const StoreResult load = LoadSurfaceFile(loaded, v, path, 0);
    ASSERT_FALSE(load.Failed) << load.MessageWithDetail();
    EXPECT_EQ(load.Notices, notice);
    EXPECT_EQ(loaded.GenomeOf(loaded.SlotAt(5, 3))[0], source.GenomeOf(source.SlotAt(5, 3))[0]);
    EXPECT_EQ(MixSurfaceFile(loaded, v, path, false).Notices, notice);
    // bytes already in memory (standard input) name no file
    std::vector<uint8_t> longer(b.begin(), b.begin() + std::ptrdiff_t(promised + 1));
    EXPECT_EQ(LoadSurfaceBytes(loaded, v, longer, 0).Notices,
              std::vector<std::string>{"1 byte after the end of the surface ignored"});
    // a file of exactly its length has nothing to say
    b.resize(promised);
    PutFileBytes(path, b);
    EXPECT_TRUE(LoadSurfaceFile(loaded, v, path, 0).Notices.empty());
    // a header promising more than is there: only the header and block are read
    b.resize(promised + 3'000'000, 0xEE);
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

// A process that holds a lock on path, as a writer does on its temporary
// file, until it is let go; the way a writer looks from another PID
// namespace or another host, whatever the process id in the name says.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            const char held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
            char go = 0;
            [[maybe_unused]] const ssize_t waited = ::read(release[0], &go, 1);  // until the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool Held() const { return held_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

TEST(FileSafety, TemporaryFilesThatNobodyWritesGoWithTheNextSave) {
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
    // Named after an ended process and after a living one, nobody holding
    // either: both go, the id in a name proves nothing. Named after an
    // ended process but locked: a writer elsewhere, it stays. A name that
    // only looks alike stays, and so does a file of another user.
    const std::string ended = ".t.qvf.qvtmp-" + std::to_string(EndedProcess()) + "-abcdef";
    const std::string living = ".u.qvf.qvtmp-" + std::to_string(::getppid()) + "-abcdef";
    const std::string locked = ".w.qvf.qvtmp-" + std::to_string(EndedProcess()) + "-abcdef";
    const std::string foreign = ".u.qvf.qvtmp-12x-abcdef";
    const std::string others = ".x.qvf.qvtmp-" + std::to_string(EndedProcess()) + "-abcdef";
    for (const std::string& name : {ended, living, locked, foreign, others}) PutFileBytes(folder.File(name), {1, 2, 3});
    const bool otherUser = ::geteuid() == 0 && ::chown(folder.File(others).c_str(), 65534, 65534) == 0;
    if (!otherUser) ::unlink(folder.File(others).c_str());  // only the superuser can give a file away
    const LockHolder writer(folder.File(locked));
    ASSERT_TRUE(writer.Held());

    World w = MakeMarkedWorld(4, 4);
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}).Failed);
    std::vector<std::string> expected = {foreign, locked, "s.qvf"};
    if (otherUser) expected.push_back(others);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder.Path()), expected);
}

TEST(FileSafety, ASaveUnderWayIsNotTakenByAnotherSavesCleanup) {
    TempFolder folder;
    ReplacingFile first(folder.File("a.qvf"));
    const std::vector<uint8_t> bytes(5000, 3);
    first.Write(bytes);
    ASSERT_EQ(first.Failure(), "");
    // The cleanup of another save into the folder, as another process runs
    // it: it opens the file afresh and finds the lock taken.
    EXPECT_EQ(RemoveStaleTemporaries(folder.Path()), 0);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(RemoveStaleTemporaries(folder.Path()));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(first.Commit().Failed);
    EXPECT_EQ(FileBytes(folder.File("a.qvf")), bytes);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"a.qvf"});
}

// A process ended from a signal handler removes the temporary files it is
// writing: they were noted where the handler reaches them.
TEST(FileSafety, TemporariesInWritingGoWhenTheProcessIsEndedAtOnce) {
    TempFolder folder;
    const pid_t child = ::fork();
    if (child == 0) {
        ReplacingFile video(folder.File("v.mp4"));
        ReplacingFile done(folder.File("done.png"));
        video.Write(std::vector<uint8_t>(1000, 1));
        done.Write(std::vector<uint8_t>(10, 2));
        if (done.Commit().Failed) ::_exit(2);
        RemoveTemporariesInWriting();
        ::_exit(video.TemporaryName().empty() ? 3 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"done.png"});
}

// The temporary name is ".NAME.qvtmp-PID-XXXXXX" while that fits a folder
// entry (255 bytes); past that, the start of the name and a hash.
TEST(FileSafety, EveryNameAFileMayHaveGetsATemporaryNameThatFits) {
    const std::string suffix = ".qvtmp-" + std::to_string(::getpid()) + "-XXXXXX";
    const size_t longestKept = 255 - 1 - suffix.size();
    struct Case {
        std::string Name;
        bool Kept;
    };
    const Case cases[] = {
        {"s.qvf", true},
        {std::string(longestKept, 'k'), true},
        {std::string(longestKept + 1, 'h'), false},
        {std::string(250, 'a'), false},
        {std::string(255, 'z'), false},
        {[] { std::string e; for (int i = 0; i < 127; ++i) e += "\xc3\xa9"; return e; }(), false},  // 127 x e-acute
    };
    for (const Case& c : cases) {
        const std::string pattern = TemporaryPatternFor("/some/folder/" + c.Name);
        ASSERT_EQ(pattern.rfind("/some/folder/.", 0), 0u) << c.Name;
        const std::string name = pattern.substr(std::string("/some/folder/").size());
        EXPECT_LE(name.size(), 255u) << c.Name;
        EXPECT_TRUE(name.ends_with(suffix)) << name;
        if (c.Kept) {
            EXPECT_EQ(name, "." + c.Name + suffix);
            continue;
        }
        // The start fills the name to 255 bytes, one less where the last
        // two-byte character would not fit whole (the process id's length
        // decides which).
        const bool ascii = c.Name[0] == 'a' || c.Name[0] == 'h' || c.Name[0] == 'z';
        EXPECT_GE(name.size(), ascii ? 255u : 254u) << name;
        const std::string start = name.substr(1, name.size() - 1 - suffix.size() - 17);
        EXPECT_EQ(c.Name.rfind(start, 0), 0u) << name;
        EXPECT_EQ(start.size() % (ascii ? 1 : 2), 0u) << "a character cut in two: " << name;
    }
    // two long names that share their start get two temporary names
    EXPECT_NE(TemporaryPatternFor(std::string(240, 'a') + "1.qvf"), TemporaryPatternFor(std::string(240, 'a') + "2.qvf"));
    // and the longest name a file may have is saved
    TempFolder folder;
    const std::string path = folder.File(std::string(251, 'n') + ".qvf");
    SurfaceView v;
    World w = MakeMarkedWorld(4, 4);
    const StoreResult saved = SaveSurfaceFile(w, v, path, {});
    ASSERT_FALSE(saved.Failed) << saved.MessageWithDetail();
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{std::string(251, 'n') + ".qvf"});
}

TEST(FileSafety, WhatAWriteWillNeedIsCheckedBeforeTheWork) {
    TempFolder folder;
    const std::string f = folder.Path();
    PutFileBytes(f + "/plain", {1});
    PutFileBytes(f + "/ro", {1});
    ::chmod((f + "/ro").c_str(), 0444);
    ASSERT_EQ(::mkfifo((f + "/fifo").c_str(), 0600), 0);
    fs::create_symlink("loop2", f + "/loop1");
    fs::create_symlink("loop1", f + "/loop2");
    fs::create_symlink("nowhere/x.qvf", f + "/dangling-into-missing");
    fs::create_symlink("new.qvf", f + "/dangling");
    struct Case {
        std::string Path;
        WriteKind Kind;
        std::string Refusal;  // empty: the write may go ahead
    };
    const Case cases[] = {
        {f + "/new.qvf", WriteKind::Replacing, ""},
        {f + "/plain", WriteKind::Replacing, ""},
        {f + "/dangling", WriteKind::Replacing, ""},
        {"", WriteKind::Replacing, "no file name given"},
        {f + "/loop1", WriteKind::Replacing, "the symbolic links make a loop"},
        {f + "/loop1", WriteKind::InPlace, "the symbolic links make a loop"},
        {f + "/missing/x.qvf", WriteKind::Replacing, "the folder " + f + "/missing does not exist"},
        {f + "/dangling-into-missing", WriteKind::Replacing, "the folder " + f + "/nowhere does not exist"},
        {f + "/plain/x.qvf", WriteKind::Replacing, f + "/plain is not a folder"},
        {f + "/ro", WriteKind::Replacing, "the file is read-only"},
        {f + "/ro", WriteKind::InPlace, "the file is read-only"},
        {f + "/fifo", WriteKind::Replacing, "not a regular file"},
        {f + "/fifo", WriteKind::InPlace, ""},
        {"/dev/null", WriteKind::Replacing, "not a regular file"},
        {"/dev/null", WriteKind::InPlace, ""},
        {"/dev/stdout", WriteKind::InPlace, ""},  // what it names, whatever its folder
        {f, WriteKind::Replacing, "not a regular file"},
        {f, WriteKind::InPlace, "not a regular file"},
        {f + "/" + std::string(256, 'x'), WriteKind::Replacing, "File name too long"},
    };
    for (const Case& c : cases) {
        const StoreResult r = CheckWriteTarget(c.Path, c.Kind);
        EXPECT_EQ(r.Failed, !c.Refusal.empty()) << c.Path;
        EXPECT_EQ(r.Message, c.Refusal) << c.Path;
    }
    // A refused save changes nothing, not even the pan it would fold in.
    SurfaceView v;
    v.PanColumns = 2;
    World w = MakeMarkedWorld(4, 4);
    const World before = w;
    const StoreResult r = SaveSurfaceFile(w, v, f + "/loop1", {});
    EXPECT_EQ(r.MessageWithDetail(), "Surface not saved: the symbolic links make a loop: " + f + "/loop1");
    EXPECT_EQ(v.PanColumns, 2);
    EXPECT_EQ(FirstDifference(w, before), "");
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
