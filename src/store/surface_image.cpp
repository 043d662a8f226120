/*
 * Decides whether bytes are a whole surface file and gives access to the words inside them.
 * SurfaceRefusalReason is the one gate: ReadSurfaceFile applies it to the first bytes before
 * reading the body, and ParseSurfaceImage applies it to bytes already in memory. Both then take
 * the length from SurfaceFileBytes and ignore what lies beyond it. A parsed SurfaceImage holds
 * views into the caller's bytes, so those must outlive it, and its word accessors rely on the
 * lengths checked here.
 */
#include "store/surface_image.h"

#include <algorithm>

#include "sim/world.h"
#include "store/file_io.h"

#include "store/byte_buffer.h"
#include "store/messages.h"

namespace qv {

namespace {

// Builds the word from its lowest byte up, whatever the machine's byte order or the data's
// alignment. Nothing is bounds-checked: offset + 3 must lie inside bytes.
uint32_t WordAt(std::span<const uint8_t> bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

// Taking the sizes unsigned turns a negative one from the file into a huge number, which the upper
// limits refuse.
bool DimensionsMakeSense(uint32_t rows, uint32_t columns, uint32_t biotSize) {
    return rows >= 1 && rows <= uint32_t(MaxFileSide) && columns >= 1 && columns <= uint32_t(MaxFileSide) &&
           biotSize >= 1 && biotSize <= uint32_t(MaxFileBiotSize);
}

}  // namespace

SurfaceHeader ReadSurfaceHeader(std::span<const uint8_t> bytes) {
    SurfaceHeader h;
    ByteReader in(bytes);
    in.Skip(2);
    h.Tag = char(in.GetU8());
    in.Skip(1);
    h.Rows = in.GetI32();
    h.Columns = in.GetI32();
    h.BiotSize = in.GetI32();
    h.WindowHeight = in.GetI32();
    h.WindowWidth = in.GetI32();
    h.Clock = in.GetI32();
    return h;
}

// The order must match ReadSurfaceHeader, with rows before columns.
void WriteSurfaceHeader(ByteWriter& out, const SurfaceHeader& h) {
    for (char ch : {'Q', 'V', h.Tag, 'H'}) out.PutU8(uint8_t(ch));
    out.PutI32(h.Rows);
    out.PutI32(h.Columns);
    out.PutI32(h.BiotSize);
    out.PutI32(h.WindowHeight);
    out.PutI32(h.WindowWidth);
    out.PutI32(h.Clock);
}

// Records lie end to end: in version 2, word 3 of cell 2 is word 2 * 35 + 3 = 73, at byte 292.
uint32_t SurfaceImage::RecordWord(size_t k, int i) const {
    return WordAt(Records, (k * size_t(RecordWords()) + size_t(i)) * 4);
}

uint32_t SurfaceImage::ArrayWord(int a, size_t k) const {
    return WordAt(Arrays, (size_t(a) * Cells() + k) * 4);
}

// Call it once the cell's genome and Pregnancy are in place, as the embryo is derived from both.
void SettleReadCell(World& w, int32_t slot) {
    w.OutputFlag[size_t(slot)] = 0;
    uint32_t* embryo = w.EmbryoOf(slot);
    if (w.Pregnancy[size_t(slot)] > 0)
        CopyUsedWords(embryo, w.GenomeOf(slot));
    else
        std::fill(embryo, embryo + GenomeWords, 0u);
}

// A 10 x 10 surface takes 1024 + 168 * 100 = 17824 bytes in version 2 and 1024 + 148 * 100 = 15824
// in version 1. The sizes must have been checked first: a negative one would convert to a huge
// count.
uint64_t SurfaceFileBytes(int32_t columns, int32_t rows, bool version1) {
    // Version 2: 35 genome words and 7 arrays; version 1: 31 words and 6.
    const uint64_t perCell = version1 ? (31 + 6) * 4 : (35 + 7) * 4;
    return SurfaceCellsOffset + perCell * uint64_t(columns) * uint64_t(rows);
}

std::string SurfaceRefusalReason(std::span<const uint8_t> head, uint64_t fileSize) {
    if (head.size() < 3 || (char(head[2]) != VersionTag2 && char(head[2]) != VersionTag1)) return "bad signature";
    // head may be only the start of the file, so its own length is tested apart from fileSize.
    if (fileSize < SurfaceCellsOffset || head.size() < SurfaceHeaderBytes)
        return "shorter than its header says (" + std::to_string(fileSize) + " of at least " +
               std::to_string(SurfaceCellsOffset) + " bytes)";
    const SurfaceHeader h = ReadSurfaceHeader(head);
    const auto rows = uint32_t(h.Rows), columns = uint32_t(h.Columns), biotSize = uint32_t(h.BiotSize);
    if (!DimensionsMakeSense(rows, columns, biotSize))
        return "header out of range (" + std::to_string(columns) + " columns, " + std::to_string(rows) +
               " rows, biot size " + std::to_string(biotSize) + ")";
    const bool version1 = h.Tag == VersionTag1;
    const uint64_t promised = SurfaceFileBytes(h.Columns, h.Rows, version1);
    // The two versions differ only in the tag and the length, so a file
    // exactly as long as the other version would be is one whose tag was
    // damaged: read by its tag it would be misread throughout.
    const uint64_t other = SurfaceFileBytes(h.Columns, h.Rows, !version1);
    // This has to come before the length test. A 10 x 10 version 1 file tagged '2' would otherwise
    // be called short, and a version 2 file tagged 'F' would pass with 2000 bytes ignored.
    if (fileSize != promised && fileSize == other)
        return "damaged signature: the file is " + std::to_string(fileSize) + " bytes long, as a version " +
               (version1 ? "2" : "1") + " file of this size is, where its signature's version " +
               (version1 ? "1" : "2") + " gives " + std::to_string(promised);
    if (fileSize < promised)
        return "shorter than its header says (" + std::to_string(fileSize) + " of " + std::to_string(promised) +
               " bytes)";
    return {};
}

std::string TrailingBytesNotice(uint64_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " after the end of the surface ignored";
}

StoreResult ParseSurfaceImage(std::span<const uint8_t> bytes, SurfaceImage& image) {
    StoreResult result;
    const std::string refusal = SurfaceRefusalReason(bytes, bytes.size());
    if (!refusal.empty()) return result.Fail(MsgInvalidQvf, refusal);

    // Filled aside and copied out at the end, so a refusal leaves the caller's image untouched.
    SurfaceImage im;
    static_cast<SurfaceHeader&>(im) = ReadSurfaceHeader(bytes);
    im.Version1 = im.Tag == VersionTag1;
    // A file longer than its header promises is read as far as promised,
    // and the reader says so.
    const uint64_t promised = SurfaceFileBytes(im.Columns, im.Rows, im.Version1);
    if (bytes.size() > promised) result.Notices.push_back(TrailingBytesNotice(bytes.size() - promised));
    const size_t recordBytes = im.Cells() * size_t(im.RecordWords()) * 4;
    im.Block = bytes.subspan(SurfaceHeaderBytes, ParameterBlockBytes);
    im.Records = bytes.subspan(SurfaceCellsOffset, recordBytes);
    // The arrays take what the records leave: for 10 x 10 in version 2, 17824 - 1024 - 14000 =
    // 2800 bytes.
    im.Arrays = bytes.subspan(SurfaceCellsOffset + recordBytes, size_t(promised) - SurfaceCellsOffset - recordBytes);
    image = im;
    return result;
}

StoreResult ReadSurfaceFile(const std::string& path, std::vector<uint8_t>& bytes) {
    StoreResult result;
    bytes.clear();
    RegularFile file(path);
    if (!file.IsOpen()) {
        // Matches the wording of RegularFile's reason. If the two drift apart, this case falls
        // through to CannotOpen, which HasMessage reports as having no message.
        if (file.Reason() == "not a regular file") return result.Fail(MsgInvalidQvf, path + ": " + file.Reason());
        return CannotOpenResult(path + ": " + file.Reason());
    }
    // The header and the parameter block first: nothing more is read of a
    // file that is not a surface or is shorter than its header says.
    if (!file.ReadMore(bytes, SurfaceCellsOffset)) return CannotOpenResult(path + ": " + file.Reason());
    const std::string refusal = SurfaceRefusalReason(bytes, file.Size());
    if (!refusal.empty()) return result.Fail(MsgInvalidQvf, path + ": " + refusal);
    const SurfaceHeader h = ReadSurfaceHeader(bytes);
    const uint64_t promised = SurfaceFileBytes(h.Columns, h.Rows, h.Tag == VersionTag1);
    // Reserved only after the file proved at least this long, so a damaged header cannot ask for
    // more memory than the file's own size.
    bytes.reserve(size_t(promised));
    if (!file.ReadMore(bytes, promised - bytes.size())) return CannotOpenResult(path + ": " + file.Reason());
    if (bytes.size() < promised)  // it shrank while being read
        return result.Fail(MsgInvalidQvf, path + ": " + SurfaceRefusalReason(bytes, bytes.size()));
    if (file.Size() > promised) result.Notices.push_back(path + ": " + TrailingBytesNotice(file.Size() - promised));
    return result;
}

}  // namespace qv
