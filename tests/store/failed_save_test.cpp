// A save that cannot be completed must leave the previous file whole and say
// why. Two ways to fail: a folder in which no file can be created, and a disk
// that fills up in the middle of the write.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "store/config_file.h"
#include "store/surface_file.h"
#include "store_fixture.h"
#include "file_size_limit.h"

namespace qv {
namespace {

using namespace qv::testing;

// Checks that a failed save reports its reason and leaves the old file byte for byte as it was.
// The tests that need an old file first save a good one in a temporary folder and keep its bytes.
// They then force a failure inside an inner scope, through a guard object whose destructor
// restores folder or process, and compare afterwards. One further test covers a successful
// overwrite, which must keep the file's permission bits.
bool SetImmutable(const std::string& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Starts from the flags just read and changes one bit, so the folder's other attributes
        // survive the write back.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Makes a folder in which nobody, the superuser included, can create a file;
// undone at the end of the scope.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::string& folder) : folder_(folder) {
        ::chmod(folder_.c_str(), 0555);
        // Mode 0555 does not stop the superuser, so the immutable flag is added for that case. For
        // other users immutable_ stays false and the destructor leaves the flags alone.
        immutable_ = ::geteuid() == 0 && SetImmutable(folder_, true);
    }
    ~UnwritableFolder() {
        // The flag has to go first: an immutable folder refuses the chmod that follows.
        if (immutable_) SetImmutable(folder_, false);
        ::chmod(folder_.c_str(), 0755);
    }
    // False just for a superuser whose flag could not be set, for example on a file system without
    // such flags; the tests then skip.
    bool Effective() const { return ::geteuid() != 0 || immutable_; }

private:
    std::string folder_;
    bool immutable_ = false;
};


// Counts every entry, hidden ones and subfolders included, so a leftover temporary file shows up.
size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FailedSave, UnwritableFolderLeavesTheOldSurfaceFileIntact) {
    TempFolder folder;
    const std::string path = folder.File("kept.qvf");
    World old = MakeMarkedWorld(6, 4);
    SurfaceView oldView;
    ASSERT_FALSE(SaveSurfaceFile(old, oldView, path, {}).Failed);
    const std::vector<uint8_t> before = FileBytes(path);

    // 27 cells against the old 24, so a file wrongly replaced would differ in length too.
    World w = MakeMarkedWorld(9, 3);
    SurfaceView v;
    v.Settings.LastSurfacePath = "/previous.qvf";
    StoreResult r;
    {
        UnwritableFolder guard(folder.Path());
        // The skip returns from the test, and the guard's destructor still makes the folder
        // writable again.
        if (!guard.Effective()) GTEST_SKIP() << "cannot make a folder unwritable here";
        r = SaveSurfaceFile(w, v, path, {});
    }
    EXPECT_TRUE(r.Failed);
    EXPECT_NE(r.Message.find("not saved"), std::string::npos) << r.Message;
    EXPECT_GT(r.Message.size(), std::string("Surface not saved: ").size()) << "names the reason";
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
    EXPECT_EQ(v.Settings.LastSurfacePath, "/previous.qvf");
}

TEST(FailedSave, FullDiskLeavesTheOldSurfaceFileIntact) {
    TempFolder folder;
    const std::string path = folder.File("kept.qvf");
    World old = MakeMarkedWorld(6, 4);
    SurfaceView oldView;
    ASSERT_FALSE(SaveSurfaceFile(old, oldView, path, {}).Failed);
    const std::vector<uint8_t> before = FileBytes(path);

    World w = MakeMarkedWorld(40, 40);
    SurfaceView v;
    StoreResult r;
    {
        // The old 6 x 4 file has 1024 + 168 * 24 = 5056 bytes, so the limit is 5156; 40 x 40 cells
        // need 269824.
        qv::test::FileSizeLimit limit(before.size() + 100);  // the old file fits, the new one does not
        r = SaveSurfaceFile(w, v, path, {});
    }
    EXPECT_TRUE(r.Failed);
    // The system's text for EFBIG, which a write past the limit returns while SIGXFSZ is ignored.
    EXPECT_NE(r.Message.find("File too large"), std::string::npos) << r.Message;
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FilesIn(folder.Path()), 1u) << "the unfinished temporary file is removed";
}

TEST(FailedSave, MissingFolderIsReported) {
    World w = MakeMarkedWorld(4, 4);
    SurfaceView v;
    const StoreResult r = SaveSurfaceFile(w, v, "/nonexistent-folder-qv/x.qvf", {});
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, "Surface not saved: the folder /nonexistent-folder-qv does not exist");
}

TEST(FailedSave, SavedFileKeepsTheModeOfTheFileItReplaces) {
    TempFolder folder;
    const std::string path = folder.File("mode.qvf");
    World w = MakeMarkedWorld(4, 4);
    SurfaceView v;
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}).Failed);
    ::chmod(path.c_str(), 0640);
    ASSERT_FALSE(SaveSurfaceFile(w, v, path, {}).Failed);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FailedSave, UnwritableFolderLeavesTheOldConfigFileIntact) {
    TempFolder folder;
    World w = MakeMarkedWorld(4, 4);
    SurfaceView v;
    ASSERT_FALSE(WriteConfigFile(w, v, folder.Path(), 0, 0).Failed);
    const std::vector<uint8_t> before = FileBytes(folder.File("TEMP20.QVC"));
    v.Settings.SurfaceNotes = "changed";
    StoreResult r;
    {
        UnwritableFolder guard(folder.Path());
        if (!guard.Effective()) GTEST_SKIP() << "cannot make a folder unwritable here";
        r = WriteConfigFile(w, v, folder.Path(), 0, 0);
    }
    EXPECT_TRUE(r.Failed);
    EXPECT_FALSE(r.Message.empty());
    EXPECT_EQ(FileBytes(folder.File("TEMP20.QVC")), before);
}

}  // namespace
}  // namespace qv
