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
    return {};
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
    if (path.empty()) {
        failure_ = std::strerror(ENOENT);
        return;
    }
    temp_ = path + ".XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) failure_ = std::strerror(errno);
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Write(std::span<const uint8_t> bytes) {
    if (!failure_.empty() || fd_ < 0) return;
    failure_ = WriteAll(fd_, bytes);
}

std::string ReplacingFile::Commit() {
    if (failure_.empty() && fd_ < 0) failure_ = "already written";
    if (failure_.empty() && ::fsync(fd_) != 0) failure_ = std::strerror(errno);
    if (failure_.empty() && ::fchmod(fd_, ModeForReplacement(path_)) != 0) failure_ = std::strerror(errno);
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
        fd_ = -1;
    }
    if (failure_.empty() && std::rename(temp_.c_str(), path_.c_str()) != 0) failure_ = std::strerror(errno);
    if (failure_.empty()) {
        temp_.clear();  // renamed: nothing to remove
    } else {
        Abandon();
    }
    return failure_;
}

void ReplacingFile::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    return file.Commit();
}

}  // namespace qv
