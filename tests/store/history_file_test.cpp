// The history file as a container: a full disk costs at most the record
// being written, and a scan stops at the first damaged record, keeping
// the ones before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "file_size_limit.h"
#include "store/history_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Payload(size_t bytes, uint8_t fill) { return std::vector<uint8_t>(bytes, fill); }

std::vector<uint8_t> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(HistoryAppender, AFullDiskLosesOnlyTheRecordBeingWritten) {
    const fs::path path = fs::temp_directory_path() / ("qv-history-full-" + std::to_string(::getpid()) + ".qvh");
    fs::remove(path);
    HistoryAppender file;
    ASSERT_FALSE(file.Create(path.string()).Failed);
    ASSERT_FALSE(file.Append(RecordKind::Segment, Payload(100, 1)).Failed);
    ASSERT_FALSE(file.Append(RecordKind::Keyframe, Payload(1000, 2)).Failed);
    const uint64_t whole = fs::file_size(path);
    {
        // Room for half of the next record only.
        test::FileSizeLimit limit(whole + 500);
        const StoreResult cut = file.Append(RecordKind::Keyframe, Payload(1000, 3));
        EXPECT_TRUE(cut.Failed);
        // Once a record failed, none follows it (a later one would leave a gap).
        EXPECT_TRUE(file.Append(RecordKind::Reach, Payload(12, 4)).Failed);
    }
    file.Close();
    EXPECT_EQ(fs::file_size(path), whole);
    HistoryScan scan;
    ASSERT_FALSE(ScanHistory(FileBytes(path), scan).Failed);
    EXPECT_EQ(scan.Records.size(), 2u);
    EXPECT_EQ(scan.Damage, "");
    EXPECT_EQ(scan.Records[1].Payload, Payload(1000, 2));
    // An existing file is never created over.
    HistoryAppender again;
    EXPECT_TRUE(again.Create(path.string()).Failed);
    EXPECT_EQ(fs::file_size(path), whole);
    fs::remove(path);
}

TEST(HistoryScan, StopsAtTheFirstDamagedRecordAndNamesIt) {
    std::vector<uint8_t> bytes = HistoryHeader();
    AppendRecord(bytes, RecordKind::Segment, Payload(36, 1));  // record 1 at byte 16
    AppendRecord(bytes, RecordKind::Keyframe, Payload(50, 2));  // record 2 at byte 64
    AppendRecord(bytes, RecordKind::Reach, Payload(12, 3));     // record 3 at byte 126
    struct Case {
        const char* Name;
        size_t Flip;   // a byte to change, or SIZE_MAX
        size_t Keep;   // bytes kept
        size_t Records;
        std::string Damage;
    };
    const size_t all = bytes.size();
    const Case cases[] = {
        {"intact", SIZE_MAX, all, 3, ""},
        {"payload flipped", 64 + 12 + 7, all, 1, "record 2 at byte 64: checksum does not match"},
        {"length flipped", 64, all, 1, "record 2 at byte 64: checksum does not match"},
        {"cut in a header", SIZE_MAX, 126 + 5, 2, "record 3 at byte 126: cut off inside its header"},
        {"cut in a payload", SIZE_MAX, 126 + 12 + 4, 2, "record 3 at byte 126: cut off (12 bytes promised, 4 there)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> b(bytes.begin(), bytes.begin() + std::ptrdiff_t(c.Keep));
        if (c.Flip != SIZE_MAX) b[c.Flip] ^= 0x01;
        HistoryScan scan;
        ASSERT_FALSE(ScanHistory(b, scan).Failed);
        EXPECT_EQ(scan.Records.size(), c.Records);
        EXPECT_EQ(scan.Damage, c.Damage);
    }
    // The header has a checksum and a version of its own.
    for (size_t at : {size_t(0), size_t(4), size_t(13)}) {
        std::vector<uint8_t> b = bytes;
        b[at] ^= 0x01;
        HistoryScan scan;
        const StoreResult r = ScanHistory(b, scan);
        EXPECT_TRUE(r.Failed) << at;
        EXPECT_EQ(r.Message, "Invalid History File");
    }
}

}  // namespace
}  // namespace qv
