#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/temp_files.h"
#include "store/temporaries_in_writing.h"

namespace qv {

RegularFile::RegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason_ = "not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = uint64_t(st.st_size);
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool RegularFile::ReadMore(std::vector<uint8_t>& out, uint64_t count) {
    if (fd_ < 0) return false;
    const size_t want = size_t(std::min(count, size_ - done_));
    const size_t start = out.size();
    out.resize(start + want);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd_, out.data() + start + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reason_ = std::strerror(errno);
        if (n <= 0) break;  // an error, or a file that shrank since it was opened
        got += size_t(n);
    }
    out.resize(start + got);
    done_ += got;
    return reason_.empty();
}

StoreResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    out.clear();
    RegularFile file(path);
    if (file.IsOpen() && file.ReadMore(out, maxBytes)) return {};
    return CannotOpenResult(path + ": " + file.Reason());
}

namespace {

// The mode a newly created file gets: that of the file it replaces, or the
// usual one for new files under the present umask.
mode_t ModeForReplacement(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        done += size_t(n);
    }
    return {};
}

// The file a path names once symbolic links are followed, so that the
// rename replaces that file and leaves the link in place. A dangling link
// gives the path it points to, where the file is then created.
std::string FollowLinks(const std::string& path, std::string& failure) {
    std::string p = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string target(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
        if (n < 0) {
            failure = std::strerror(errno);
            return p;
        }
        target.resize(size_t(n));
        p = target.empty() || target[0] == '/' ? target : FolderOf(p) + "/" + target;
    }
    failure = "the symbolic links make a loop";
    return p;
}

// Why the folder of a target cannot take a new file, or empty.
std::string RefusalOfFolder(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? "the folder " + folder + " does not exist"
                               : "the folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder + " is not writable";
    return {};
}

// Why the target itself cannot be written, or empty. Read-only is checked
// on the mode too, as the superuser may write anything.
std::string RefusalOfTarget(const std::string& path, WriteKind kind) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    if (S_ISDIR(st.st_mode) || (kind == WriteKind::Replacing && !S_ISREG(st.st_mode))) return "not a regular file";
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return "the file is read-only";
    return {};
}

// Checks path for a write of kind and gives the file it names, links
// followed; failure says why it cannot be written.
std::string ResolveTarget(const std::string& path, WriteKind kind, std::string& failure) {
    if (path.empty()) {
        failure = "no file name given";
        return path;
    }
    // A file that exists and is written in place is opened where it is (a
    // device, a pipe, what /dev/stdout names): its folder does not matter.
    struct stat st {};
    if (kind == WriteKind::InPlace && ::stat(path.c_str(), &st) == 0) {
        failure = RefusalOfTarget(path, kind);
        return path;
    }
    const std::string resolved = FollowLinks(path, failure);
    if (failure.empty()) failure = RefusalOfFolder(FolderOf(resolved));
    if (failure.empty()) failure = RefusalOfTarget(resolved, kind);
    if (failure.empty() && kind == WriteKind::Replacing && TemporaryPatternFor(resolved).size() >= PATH_MAX)
        failure = std::strerror(ENAMETOOLONG);
    return resolved;
}

// Flushes the folder's entries, so that a rename into it is on the disk.
void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the file is in place already; a folder that cannot be flushed changes nothing of that
    ::close(fd);
}

// What closing fd reports (a network file system reports late write
// errors there), without closing fd itself: a copy of it is closed, and fd
// keeps the temporary file's lock until the rename.
std::string FailureOnClose(int fd) {
#ifdef __EMSCRIPTEN__
    // The WebAssembly build writes through Node's own calls, which report
    // every failure at the write; its dup refuses a real file (EEXIST).
    (void)fd;
    return {};
#endif
    const int copy = ::dup(fd);
    if (copy < 0 || ::close(copy) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

StoreResult CheckWriteTarget(const std::string& path, WriteKind kind) {
    std::string failure;
    ResolveTarget(path, kind, failure);
    if (failure.empty()) return {};
    return StoreResult().Fail(failure);
}

std::string PreviousVersionName(const std::string& path) { return path + "~"; }

ReplacingFile::ReplacingFile(const std::string& path, const ReplaceOptions& options) : options_(options) {
    path_ = ResolveTarget(path, WriteKind::Replacing, failure_);
    if (!failure_.empty()) return;
    RemoveStaleTemporaries(FolderOf(path_));
    fd_ = CreateTemporaryFor(path_, temp_, failure_);
    NoteTemporaryInWriting(temp_);
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Write(std::span<const uint8_t> bytes) {
    if (!failure_.empty() || fd_ < 0) return;
    failure_ = WriteAll(fd_, bytes);
}

std::string ReplacingFile::KeepPreviousVersion() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return {};  // nothing to keep yet
    const std::string previous = PreviousVersionName(path_);
    if (::unlink(previous.c_str()) != 0 && errno != ENOENT)
        return std::string("previous version not kept: ") + std::strerror(errno);
    if (::link(path_.c_str(), previous.c_str()) != 0)
        return std::string("previous version not kept: ") + std::strerror(errno);
    return {};
}

StoreResult ReplacingFile::Commit() {
    if (failure_.empty() && fd_ < 0) failure_ = "already written";
    if (failure_.empty() && ::fsync(fd_) != 0) failure_ = std::strerror(errno);
    if (failure_.empty() && ::fchmod(fd_, ModeForReplacement(path_)) != 0) failure_ = std::strerror(errno);
    if (failure_.empty()) failure_ = FailureOnClose(fd_);
    if (failure_.empty() && options_.KeepPrevious) failure_ = KeepPreviousVersion();
    if (failure_.empty() && std::rename(temp_.c_str(), path_.c_str()) != 0) failure_ = std::strerror(errno);
    if (failure_.empty()) {
        ForgetTemporaryInWriting(temp_);
        temp_.clear();  // renamed: nothing to remove
        ::close(fd_);   // the data is on the disk and the close was checked above
        fd_ = -1;
        FlushFolder(FolderOf(path_));
        return {};
    }
    Abandon();
    return StoreResult().Fail(failure_);
}

void ReplacingFile::Abandon() {
    // The name goes before the lock: no cleanup can take a file this
    // writer still means to remove.
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        ForgetTemporaryInWriting(temp_);
        temp_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

StoreResult WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    return file.Commit();
}

}  // namespace qv
