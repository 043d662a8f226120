#include "store/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

namespace qv {

namespace {

constexpr std::string_view Marker = ".qvtmp-";
constexpr std::string_view Unique = "-XXXXXX";  // mkstemp fills in the six X
constexpr size_t NameBytes = NAME_MAX;         // the longest name a folder entry may have
constexpr size_t HashDigits = 16;

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a folder entry is named ".NAME.qvtmp-PID-XXXXXX".
bool IsTemporaryName(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return false;
    const size_t marker = name.rfind(Marker);
    if (marker == std::string_view::npos || marker == 0) return false;
    const size_t digits = marker + Marker.size();
    size_t end = digits;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == digits || end - digits > 9) return false;
    return end < name.size() && name[end] == '-' && name.size() - end == Unique.size();
}

// The longest start of name that fits bytes and does not end inside a
// UTF-8 character.
std::string_view StartOf(std::string_view name, size_t bytes) {
    if (name.size() <= bytes) return name;
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// The part of a temporary name that stands for the target: the target's
// own name, or when that would not fit, its start and a hash of the whole.
std::string StandIn(const std::string& name, size_t suffixBytes) {
    if (1 + name.size() + suffixBytes <= NameBytes) return name;
    char hash[HashDigits + 1];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string_view>{}(name));
    const size_t room = NameBytes - 1 - suffixBytes - 1 - HashDigits;
    return std::string(StartOf(name, room)) + "-" + hash;
}

// Takes the writer's lock on the whole file without waiting; false when
// another open file holds a lock on it.
bool TakeLock(int fd) {
#ifdef __EMSCRIPTEN__
    // The WebAssembly build's file system has no locks: its one process
    // holds the file, and a cleanup elsewhere that removes it makes the
    // save fail with a message, never lose a surface.
    (void)fd;
    return true;
#endif
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however long it grows
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Removes the entry name of folder when it is a temporary file of this
// user that nobody holds. The lock is taken before the name goes, so a
// writer that had made the file but not yet locked it finds its lock taken
// (or its file gone) and makes another.
bool RemoveIfStale(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    const bool removed = ours && TakeLock(fd) && ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryPatternFor(const std::string& target) {
    std::string folder = FolderOf(target);
    if (folder != "/") folder += '/';
    const std::string suffix = std::string(Marker) + std::to_string(::getpid()) + std::string(Unique);
    return folder + "." + StandIn(NameOf(target), suffix.size()) + suffix;
}

int CreateTemporaryFor(const std::string& target, std::string& name, std::string& failure) {
    // A cleanup in another process may find the file between its making
    // and its locking; then it holds the lock or has removed the file, and
    // another name is tried. Each try that loses costs one empty file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = TemporaryPatternFor(target);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            failure = std::strerror(errno);
            name.clear();
            return -1;
        }
        struct stat st {};
        if (TakeLock(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    failure = "the temporary file was taken away, again and again";
    name.clear();
    return -1;
}

int RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryName(entry->d_name) && RemoveIfStale(::dirfd(dir), entry->d_name)) ++removed;
    ::closedir(dir);
    return removed;
}

}  // namespace qv
