#pragma once
// Whole-file reading and crash-safe replacing writes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

// Reads at most maxBytes of path into out. False when it cannot be opened or
// read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);

// Writes bytes to a temporary file beside path, flushes it to the disk and
// renames it over path, so the old file stays whole until the new one is.
// Returns an empty string on success, else the reason ("No space left on
// device"); the temporary file is removed on failure.
std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

// The same in pieces, for files too large to build in memory first: a
// temporary file beside path takes every Write and is renamed over path by
// Commit. Until then the old file is untouched; a failed or abandoned
// write leaves no trace.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Appends bytes; after the first failure nothing more is written.
    void Write(std::span<const uint8_t> bytes);
    // Flushes to the disk and renames over the target. Returns an empty
    // string on success, else the reason of the first failure.
    std::string Commit();

private:
    void Abandon();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    std::string failure_;
};

}  // namespace qv
