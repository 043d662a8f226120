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
// write leaves no trace.
//
// A path that is a symbolic link writes the file it names (the link stays a
// link); a read-only target is refused, not replaced. Temporary files of
// earlier writers that were killed are removed from the folder first, and
// the folder is flushed after the rename so that the new name survives a
// power cut.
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

    // The name of the temporary file while it exists (for tests).
    const std::string& TemporaryName() const { return temp_; }

private:
    void Abandon();
    std::string KeepPreviousVersion();

    std::string path_;  // the target, symbolic links followed
    ReplaceOptions options_;
    std::string temp_;
    int fd_ = -1;
    std::string failure_;
};

// The name of the previous version ReplaceOptions::KeepPrevious keeps.
std::string PreviousVersionName(const std::string& path);

}  // namespace qv
