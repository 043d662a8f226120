/*
 * Writes a header and then a row of statistics at every K-th step through a stdio stream. Write
 * errors do not stop the run: the first is remembered, later text is dropped, and Close turns the
 * error into a message. Close comes last, since it gives up the file's stream.
 */
#include "cli/stats_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "cli/cli_common.h"
#include "cli/standard_streams.h"
#include "sim/surface_statistics.h"

namespace qv::cli {

namespace {

// How often a FIFO without a reader is tried again.
constexpr std::chrono::milliseconds ReaderPoll{20};

// Opens path for writing. O_NONBLOCK makes the open of a FIFO without a
// reader fail with ENXIO instead of waiting inside the kernel, where a
// signal could not end the wait; writes block again once it is open.
int OpenWaitingForReader(const std::string& path, const std::function<bool()>& stopWaiting) {
    bool told = false;
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno == EINTR) continue;
        if (errno != ENXIO) throw Failure("--stats " + path + ": cannot be written: " + std::strerror(errno));
        // Asked after each failed try, so a request to stop is noticed within about one poll
        // interval. The -1 becomes Open's nullptr.
        if (stopWaiting()) return -1;
        if (!told) std::fprintf(stderr, "quilvane-cli: --stats %s: waiting for a reader\n", path.c_str());
        told = true;
        std::this_thread::sleep_for(ReaderPoll);
    }
}

}  // namespace

std::unique_ptr<StatsWriter> StatsWriter::Open(const std::string& path, uint64_t every,
                                               const std::function<bool()>& stopWaiting) {
    if (IsStandardStream(path)) return std::unique_ptr<StatsWriter>(new StatsWriter(path, stdout, every));
    const int fd = OpenWaitingForReader(path, stopWaiting);
    if (fd < 0) return nullptr;
    std::FILE* out = ::fdopen(fd, "w");
    // When fdopen fails the descriptor still belongs to this function and must be closed here.
    if (!out) {
        ::close(fd);
        throw Failure("--stats " + path + ": cannot be written: " + std::strerror(errno));
    }
    return std::unique_ptr<StatsWriter>(new StatsWriter(path, out, every));
}

StatsWriter::StatsWriter(std::string path, std::FILE* out, uint64_t every)
    : path_(std::move(path)), out_(out), every_(every) {
    Put(StatisticsCsvHeader());
}

StatsWriter::~StatsWriter() {
    // Close has already cleared out_ for a file, so this acts only when Close was not reached.
    // stdout is left open, as it belongs to the whole process.
    if (out_ && out_ != stdout) std::fclose(out_);
}

void StatsWriter::Put(const std::string& text) {
    // EIO stands in when errno is 0, because 0 in error_ means that nothing failed.
    if (error_ == 0 && std::fputs(text.c_str(), out_) == EOF) error_ = errno ? errno : EIO;
}

void StatsWriter::AfterStep(const World& w, uint64_t stepsDone) {
    // With every_ at 10, a run of 25 steps gives rows for 10 and 20 and none for 25. every_ must
    // not be 0.
    if (stepsDone % every_ != 0) return;
    Put(StatisticsCsvRow(TakeStatistics(w)));
}

std::string StatsWriter::Close() {
    // Rows may still sit in the buffer, so a full disk can first show here or at fclose.
    if (std::fflush(out_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    if (out_ != stdout) {
        if (std::fclose(out_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
        out_ = nullptr;
    }
    if (error_ == 0) return {};
    std::string message = path_ + ": writing the statistics failed: " + std::strerror(error_);
    struct stat st {};
    // Only a regular file has a size to judge by and may be removed; a FIFO or a device is left
    // alone.
    if (IsStandardStream(path_) || ::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return message;
    if (st.st_size == 0 && ::unlink(path_.c_str()) == 0) return message + "; the empty file was removed";
    return message + "; the rows written before are kept";
}

}  // namespace qv::cli
