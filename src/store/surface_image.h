#pragma once
// A surface file held in memory and checked against what its header
// promises, shared by the whole-file reader and the mixing reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "store/parameter_block.h"
#include "store/store_result.h"

namespace qv {

class ByteWriter;
struct World;

inline constexpr size_t SurfaceHeaderBytes = 28;     // signature and six words
inline constexpr size_t SurfaceCellsOffset = 1024;   // header and parameter block
inline constexpr int32_t MaxFileSide = 2048;         // rows or columns a file may hold
inline constexpr int32_t MaxFileBiotSize = 20;
inline constexpr char VersionTag2 = '2';
inline constexpr char VersionTag1 = 'F';

// Arrays of the cell data, in file order. Version 1 has six arrays: the
// fourth holds BirthStamp * 16 + MutationRate, and BirthStamp has no array.
enum SurfaceArray : int {
    FileEnergy = 0,
    FileHormone = 1,
    FileAlive = 2,
    FileMutationRate = 3,  // the combined word in version 1
    FileBirthStamp = 4,    // version 2 only
};

// The first 28 bytes of a surface file: the signature, whose byte 2 is the
// version tag, and six words.
struct SurfaceHeader {
    char Tag = 0;
    int32_t Rows = 0, Columns = 0, BiotSize = 0;  // the surface's size
    int32_t WindowHeight = 0, WindowWidth = 0;    // the main window's, when saved
    int32_t Clock = 0;
};

// The header as stored, unchecked; bytes missing from a short file read
// as zeros.
SurfaceHeader ReadSurfaceHeader(std::span<const uint8_t> bytes);
// Appends the header: the signature "QV", the tag, "H", then the six words.
// The settings file starts with the same header under its own tag.
void WriteSurfaceHeader(ByteWriter& out, const SurfaceHeader& h);

struct SurfaceImage : SurfaceHeader {
    bool Version1 = false;
    std::span<const uint8_t> Block;    // the 996-byte parameter block
    std::span<const uint8_t> Records;  // one genome record per cell
    std::span<const uint8_t> Arrays;   // the per-cell arrays, one after the other

    size_t Cells() const { return size_t(Columns) * size_t(Rows); }
    int RecordWords() const { return Version1 ? 31 : 35; }
    // Genome word i of the record of file cell k (k = column * Rows + row).
    uint32_t RecordWord(size_t k, int i) const;
    // The value of file cell k in array a; Pregnancy and BoostMap follow the
    // birth stamps in version 2 and the combined word in version 1.
    uint32_t ArrayWord(int a, size_t k) const;
    int PregnancyArray() const { return Version1 ? 4 : 5; }
    int BoostMapArray() const { return Version1 ? 5 : 6; }
};

// After a cell is read from a file (whole or mixed in): no output flag; a
// pregnant biot carries a copy of its own genome, an empty womb holds
// zeros. Files store neither the flags nor the embryos.
void SettleReadCell(World& w, int32_t slot);

// Length in bytes of a file of the given size and version.
uint64_t SurfaceFileBytes(int32_t columns, int32_t rows, bool version1);

// Reads a surface file up to the length its header promises. The header is
// read first and checked against the file's size, so a file that is not a
// surface, or shorter than its header says, is refused before its body is
// read: "Invalid QVF File" with the file and the reason (not a regular
// file, bad signature, header out of range, damaged signature, shorter
// than its header says) as the detail. A file that cannot be opened fails
// with CannotOpen, its reason in the detail. A longer file is read as far
// as its header promises, with a notice naming the file and the bytes
// ignored.
StoreResult ReadSurfaceFile(const std::string& path, std::vector<uint8_t>& bytes);

// Why the bytes at the start of a file of fileSize bytes are not a surface
// file's, or an empty string when the header and the size agree. A file
// exactly as long as the other version of its size would be has a damaged
// signature; the reason names both lengths.
std::string SurfaceRefusalReason(std::span<const uint8_t> head, uint64_t fileSize);

// "1000 bytes after the end of the surface ignored".
std::string TrailingBytesNotice(uint64_t bytes);

// Checks the signature (byte 2 alone), the header's dimensions and the length
// the header promises, and fills image. Fails with "Invalid QVF File" and
// the reason as the detail when the bytes are not a whole surface file;
// bytes beyond the promised length are ignored, with TrailingBytesNotice.
StoreResult ParseSurfaceImage(std::span<const uint8_t> bytes, SurfaceImage& image);

}  // namespace qv
