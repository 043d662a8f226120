#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out.clear();
    // The length the file claims is read in one piece, so a large surface
    // is not copied while it grows; whatever follows is read in chunks.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
        out.resize(size_t(std::min<uint64_t>(uint64_t(st.st_size), maxBytes)));
        out.resize(std::fread(out.data(), 1, out.size(), f));
    }
    bool ok = std::ferror(f) == 0;
    uint8_t chunk[65536];
    while (ok && out.size() < maxBytes) {
        const size_t want = size_t(std::min<uint64_t>(sizeof chunk, maxBytes - out.size()));
        const size_t got = std::fread(chunk, 1, want, f);
        out.insert(out.end(), chunk, chunk + got);
        if (got < want) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    return ok;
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
    if (::fsync(fd) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
    if (path.empty()) return std::strerror(ENOENT);
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::strerror(errno);
    std::string reason = WriteAll(fd, bytes);
    if (reason.empty() && ::fchmod(fd, ModeForReplacement(path)) != 0) reason = std::strerror(errno);
    if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
    if (reason.empty() && std::rename(temp.c_str(), path.c_str()) != 0) reason = std::strerror(errno);
    if (!reason.empty()) ::unlink(temp.c_str());
    return reason;
}

}  // namespace qv
