// The history file's header and records: writing them, appending them to
// a file one flushed record at a time, and reading them back as far as
// they are intact.
#include "store/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/byte_buffer.h"
#include "store/file_io.h"
#include "store/messages.h"

namespace qv {


namespace {

// Turns records into bytes, reads them back, and puts them on disk. HistoryHeader and AppendRecord
// build the layout, and ScanHistory walks the same layout with the same checksum helpers, so a
// change to one side needs the matching change to the other. HistoryAppender sends those bytes
// through WriteWhole to an offset it keeps itself in length_. Create or Open has to succeed before
// Append, and the first failed write stays in failure_ and blocks later ones until the file is
// created or opened anew.
uint32_t Crc(std::span<const uint8_t> bytes, uint32_t crc = 0) {
    // zlib's crc32 takes lengths as uInt: feed it in pieces below 4 GiB.
    constexpr size_t Piece = size_t(1) << 30;
    // An empty span skips the loop and returns crc unchanged. RecordCrc needs that for a record
    // without payload, since zlib's crc32 answers a null pointer with its initial value.
    for (size_t at = 0; at < bytes.size(); at += Piece) {
        const size_t n = std::min(Piece, bytes.size() - at);
        crc = uint32_t(crc32(crc, bytes.data() + at, uInt(n)));
    }
    return crc;
}

// The caller makes sure that four bytes are there. Bytes 10 01 00 00 (hex) read as 0x110, or 272.
uint32_t WordAt(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The checksum of a record: its length and kind words, then its payload.
uint32_t RecordCrc(std::span<const uint8_t> lengthAndKind, std::span<const uint8_t> payload) {
    // The second call goes on from the first one's checksum, which gives the CRC of both runs in a
    // row without joining them in memory.
    return Crc(payload, Crc(lengthAndKind));
}

std::string RecordDamage(size_t index, uint64_t offset, const std::string& how) {
    return "record " + std::to_string(index + 1) + " at byte " + std::to_string(offset) + ": " + how;
}

// Relies on the kinds being numbered without gaps from Segment to Reach; a kind added after Reach
// has to move the upper bound.
bool KnownKind(uint32_t kind) { return kind >= uint32_t(RecordKind::Segment) && kind <= uint32_t(RecordKind::Reach); }

}  // namespace

std::vector<uint8_t> HistoryHeader() {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.PutBytes(std::span(reinterpret_cast<const uint8_t*>(HistorySignature), 4));
    out.PutU32(HistoryVersion);
    out.PutU32(0);
    // The checksum is worked out before PutU32 adds it, so it covers just the 12 bytes already
    // there.
    out.PutU32(Crc(bytes));
    return bytes;
}

void AppendRecord(std::vector<uint8_t>& out, RecordKind kind, std::span<const uint8_t> payload) {
    const size_t start = out.size();
    ByteWriter w(out);
    w.PutU32(uint32_t(payload.size()));
    w.PutU32(uint32_t(kind));
    // out may already hold other records, so the two words are taken from start. The payload must
    // not be a view into out, which can move its storage as it grows.
    const uint32_t crc = RecordCrc(std::span(out).subspan(start, 8), payload);
    w.PutU32(crc);
    w.PutBytes(payload);
}

bool LooksLikeHistory(std::span<const uint8_t> head) {
    return head.size() >= 4 && std::memcmp(head.data(), HistorySignature, 4) == 0;
}

StoreResult ScanHistory(std::span<const uint8_t> bytes, HistoryScan& scan) {
    scan = {};
    StoreResult result;
    if (!LooksLikeHistory(bytes)) return result.Fail(MsgInvalidHistory, "not a history (bad signature)");
    if (bytes.size() < HistoryHeaderBytes) return result.Fail(MsgInvalidHistory, "cut off inside its header");
    // Comes after the length check, which guarantees the word at byte 12, and before the version
    // check, so that a damaged version word is reported as damage and not as another version.
    if (Crc(bytes.first(12)) != WordAt(bytes, 12)) return result.Fail(MsgInvalidHistory, "damaged header");
    if (const uint32_t version = WordAt(bytes, 4); version != HistoryVersion)
        return result.Fail(MsgInvalidHistory, "version " + std::to_string(version) + ", this program reads version " +
                                                  std::to_string(HistoryVersion));
    size_t at = HistoryHeaderBytes;
    while (at < bytes.size()) {
        const size_t index = scan.Records.size();
        if (bytes.size() - at < RecordHeaderBytes) {
            scan.Damage = RecordDamage(index, at, "cut off inside its header");
            break;
        }
        const uint32_t length = WordAt(bytes, at), kind = WordAt(bytes, at + 4);
        // Compares with what is left instead of adding to at, so a huge length cannot wrap round.
        // With 100 bytes and a record at 16, 72 remain for the payload, and a length of 73 ends
        // the scan.
        if (length > bytes.size() - at - RecordHeaderBytes) {
            scan.Damage = RecordDamage(index, at, "cut off (" + std::to_string(length) + " bytes promised, " +
                                                      std::to_string(bytes.size() - at - RecordHeaderBytes) + " there)");
            break;
        }
        const auto payload = bytes.subspan(at + RecordHeaderBytes, length);
        if (RecordCrc(bytes.subspan(at, 8), payload) != WordAt(bytes, at + 8)) {
            scan.Damage = RecordDamage(index, at, "checksum does not match");
            break;
        }
        // Checked after the checksum, so an unknown kind here is one that was written that way,
        // not a damaged word.
        if (!KnownKind(kind)) {
            scan.Damage = RecordDamage(index, at, "unknown kind " + std::to_string(kind));
            break;
        }
        // The payload is copied because the scan outlives bytes, which ReadHistoryFile frees on
        // return.
        scan.Records.push_back({RecordKind(kind), std::vector<uint8_t>(payload.begin(), payload.end())});
        at += RecordHeaderBytes + length;
    }
    return result;
}

StoreResult ReadHistoryFile(const std::string& path, HistoryScan& scan) {
    std::vector<uint8_t> bytes;
    if (StoreResult read = ReadWholeFile(path, bytes, UINT64_MAX); read.Failed) return read;
    return NamingTheFile(ScanHistory(bytes, scan), path);
}

HistoryAppender::~HistoryAppender() { Close(); }

void HistoryAppender::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

StoreResult HistoryAppender::Create(const std::string& path) {
    Close();
    path_ = path;
    StoreResult result;
    // O_EXCL makes the test for an existing file and the creation one step, so the unlink below
    // removes a file this call made.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) return result.Fail(std::strerror(errno), path);
    length_ = 0;
    // Cleared before the header is written, since WriteWhole refuses while a failure is set.
    failure_.clear();
    const std::vector<uint8_t> header = HistoryHeader();
    result = WriteWhole(header);
    if (result.Failed) {
        Close();
        ::unlink(path.c_str());
    }
    return result;
}

StoreResult HistoryAppender::Open(const std::string& path) {
    Close();
    path_ = path;
    StoreResult result;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return result.Fail(std::strerror(errno), path);
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return result.Fail("not a regular file", path);
    }
    // The next record goes to this offset. The contents are not looked at here; SegmentToFollow
    // scans the file beforehand and refuses a damaged one.
    length_ = uint64_t(st.st_size);
    failure_.clear();
    return result;
}

StoreResult HistoryAppender::Append(RecordKind kind, std::span<const uint8_t> payload) {
    std::vector<uint8_t> record;
    record.reserve(RecordHeaderBytes + payload.size());
    AppendRecord(record, kind, payload);
    return WriteWhole(record);
}

StoreResult HistoryAppender::WriteWhole(std::span<const uint8_t> bytes) {
    StoreResult result;
    if (fd_ < 0) return result.Fail("the history is not open", path_);
    if (!failure_.empty()) return result.Fail(failure_, path_);
    size_t done = 0;
    while (done < bytes.size()) {
        // A short write goes round again: if 10 of 16 bytes were taken, the next call asks for 6
        // at length_ + 10.
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(length_ + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop might never end.
        if (n <= 0) {
            failure_ = n < 0 ? std::strerror(errno) : "nothing written";
            break;
        }
        done += size_t(n);
    }
    if (failure_.empty() && ::fdatasync(fd_) != 0) failure_ = std::strerror(errno);
    if (!failure_.empty()) {
        // What part of the record reached the file goes again: the file
        // ends after its last whole record.
        if (::ftruncate(fd_, off_t(length_)) == 0) ::fdatasync(fd_);
        return result.Fail(failure_, path_);
    }
    // Moves on only after the flush, so until then length_ is the point to cut back to.
    length_ += bytes.size();
    return result;
}

}  // namespace qv
