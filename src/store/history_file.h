#pragma once
// The history file (.qvh) as a container: a 16-byte header with its own
// signature and version, then records appended one after another, each
// with its kind, its length and a checksum of both and of its payload.
//
// Header:  "QVHS", version (u32), 0 (u32), CRC-32 of the 12 bytes before
// Record:  payload length (u32), kind (u32), CRC-32 of the kind, the
//          length and the payload (u32), payload
// All words little-endian. Nothing is ever rewritten: a writer appends one
// whole record with one write and flushes it to the disk before the next,
// and cuts a record it could not finish off again, so that a crash or a
// full disk costs at most the record being written. A reader serves every
// record up to the first damaged one and names that one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/store_result.h"

namespace qv {

inline constexpr char HistorySignature[4] = {'Q', 'V', 'H', 'S'};
inline constexpr uint32_t HistoryVersion = 1;
inline constexpr size_t HistoryHeaderBytes = 16;
inline constexpr size_t RecordHeaderBytes = 12;
// No record is longer: the largest keyframe (2048 x 2048 cells) packs to
// well under it, and a damaged length cannot ask for more memory.
inline constexpr uint32_t MaxRecordBytes = 0x7FFFFFFFu;

enum class RecordKind : uint32_t {
    Segment = 1,   // a segment begins: its engine, its seed, where it branched off
    Keyframe = 2,  // a whole run state, packed
    Reach = 3,     // how far a segment's run is known to have gone
};

struct HistoryRecord {
    RecordKind Kind = RecordKind::Segment;
    std::vector<uint8_t> Payload;
};

// The header every history starts with.
std::vector<uint8_t> HistoryHeader();
// Appends one whole record to out.
void AppendRecord(std::vector<uint8_t>& out, RecordKind kind, std::span<const uint8_t> payload);

// The records of a history, as far as they are intact.
struct HistoryScan {
    std::vector<HistoryRecord> Records;
    // Empty when every byte was read; else which record is damaged and
    // how ("record 7 at byte 123456: checksum does not match").
    std::string Damage;
};

// Whether bytes start with a history's signature (the version unchecked).
bool LooksLikeHistory(std::span<const uint8_t> head);

// Reads the records of a history held in bytes. Fails with "Invalid
// History File" when the header is not a history's of this version; a
// damaged record ends the scan with Damage set, the records before it
// kept, and is no failure.
StoreResult ScanHistory(std::span<const uint8_t> bytes, HistoryScan& scan);

// Reads path whole and scans it. A file that cannot be opened fails with
// CannotOpen and the reason in the detail.
StoreResult ReadHistoryFile(const std::string& path, HistoryScan& scan);

// Appends records to a history file, each with one write, flushed to the
// disk before Append returns. A record that could not be written whole
// (a full disk) is cut off again, so the file ends after the last whole
// record; the appender then refuses every later record.
class HistoryAppender {
public:
    HistoryAppender() = default;
    ~HistoryAppender();
    HistoryAppender(const HistoryAppender&) = delete;
    HistoryAppender& operator=(const HistoryAppender&) = delete;

    // A new file at path, holding only the header; an existing file is
    // refused and left as it is.
    StoreResult Create(const std::string& path);
    // An existing history, to append to after its last byte.
    StoreResult Open(const std::string& path);
    StoreResult Append(RecordKind kind, std::span<const uint8_t> payload);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

private:
    StoreResult WriteWhole(std::span<const uint8_t> bytes);

    std::string path_;
    int fd_ = -1;
    uint64_t length_ = 0;  // the file's length after its last whole record
    std::string failure_;  // why no more records are taken
};

}  // namespace qv
