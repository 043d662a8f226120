#pragma once
// Whole-file reading and crash-safe replacing writes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/store_result.h"

namespace qv {

// A regular file opened for reading. Opening never blocks: a FIFO, a
// device or a folder is refused at once, with the reason.
class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Why it could not be opened ("No such file or directory", "not a
    // regular file") or why the last read failed.
    const std::string& Reason() const { return reason_; }
    // The size the file had when it was opened.
    uint64_t Size() const { return size_; }
    // Appends up to count more bytes to out, never beyond Size(); false on a
    // read error.
    bool ReadMore(std::vector<uint8_t>& out, uint64_t count);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t done_ = 0;
    std::string reason_;
};

// Reads at most maxBytes of path into out, never more than the file holds.
// Fails with CannotOpen, the file and the reason in the detail, when it
// cannot be opened (not a regular file among the reasons) or read.
StoreResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);

// How a file is to be written.
enum class WriteKind {
    Replacing,  // through a temporary file renamed over it: a regular file, or none yet
    InPlace,    // opened where it is and written: a pipe or a device as well
};

// Whether path can take a write of that kind, checked before the work that
// fills it, so that a long run is not lost at its end: a name is given, its
// symbolic links end somewhere (no loop), its folder exists and may be
// written, the target is not a folder, not read-only, and for a replacing
// write a regular file (or none yet). Fails with the reason as the message
// ("the file is read-only", "the folder /a/b does not exist").
StoreResult CheckWriteTarget(const std::string& path, WriteKind kind = WriteKind::Replacing);

// Writes bytes to a temporary file beside path, flushes it to the disk and
// renames it over path, so the old file stays whole until the new one is.
// A failure's message is the reason ("No space left on device"); the
// temporary file is then removed.
StoreResult WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

struct ReplaceOptions {
    // Before the old file is first replaced, keep it as "NAME~" (a hard
    // link made before the rename, so the name never goes missing).
    bool KeepPrevious = false;
};

// The same in pieces, for files too large to build in memory first: a
// temporary file beside path takes every Write and is renamed over path by
// Commit. Until then the old file is untouched; a failed or abandoned
// write leaves no trace, and a process ended by a signal handler removes
// it (RemoveTemporariesInWriting).
//
// The target is checked as CheckWriteTarget does: a path that is a
// symbolic link writes the file it names (the link stays a link); a
// read-only target, a FIFO or a device is refused, not replaced. Temporary
// files of earlier writers that were killed are removed from the folder
// first; this one is locked while it is written, so no other save's
// cleanup takes it. The folder is flushed after the rename so that the new
// name survives a power cut.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path, const ReplaceOptions& options = {});
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Appends bytes; after the first failure nothing more is written.
    void Write(std::span<const uint8_t> bytes);
    // Flushes to the disk and renames over the target. A failure's message
    // is the reason of the first failure.
    StoreResult Commit();

    // Why the write cannot succeed, as far as known yet; empty while it can.
    const std::string& Failure() const { return failure_; }
    // The temporary file while it exists, for a writer that opens it on
    // its own (a video library) rather than through Write; Commit then
    // flushes and renames what that writer put there.
    const std::string& TemporaryName() const { return temp_; }

private:
    void Abandon();
    std::string KeepPreviousVersion();

    std::string path_;  // the target, symbolic links followed
    ReplaceOptions options_;
    std::string temp_;
    int fd_ = -1;  // holds the temporary file's lock until it is renamed or removed
    std::string failure_;
};

// The name of the previous version ReplaceOptions::KeepPrevious keeps.
std::string PreviousVersionName(const std::string& path);

}  // namespace qv
