#include "store/parameter_block.h"

#include <algorithm>
#include <array>

#include "sim/regulation.h"
#include "store/messages.h"

namespace qv {

namespace {

using Block = std::array<uint8_t, ParameterBlockBytes>;
using BlockBytes = std::span<const uint8_t, ParameterBlockBytes>;

// The pan offsets: written as they stand, never taken back.
constexpr BlockField PanColumnsField{"PanColumns", 4, true, int(PanColumnsAt), {}};
constexpr BlockField PanRowsField{"PanRows", 4, true, int(PanRowsAt), {}};

// The block's layout, checked whole: every parameter, setting, skipped
// word and text of the version-2 layout takes its own bytes, together
// they fill the block, and exactly the fields from offset 162 on are the
// ones a version-1 block lacks.
constexpr bool Version2LayoutTilesTheBlock() {
    std::array<int, ParameterBlockBytes> owners{};
    bool clash = false;
    auto take = [&](size_t at, size_t bytes) {
        for (size_t i = at; i < at + bytes; ++i) {
            if (i >= ParameterBlockBytes || owners[i] != 0) clash = true;
            else owners[i] = 1;
        }
    };
    for (const ParameterField& f : ParameterFieldList) {
        const size_t at = size_t(f.Block.Offset);
        take(at, size_t(f.Block.Bytes));
        if (f.Version1.Given != (at >= Version2TailAt) || at >= PathAtVersion2) clash = true;
    }
    for (const BlockSetting& s : BlockSettingList) {
        take(size_t(s.Block.Offset), size_t(s.Block.Bytes));
        if (size_t(s.Block.Offset) >= Version2TailAt) clash = true;
    }
    take(ZeroWordAt, 4);
    for (const BlockField& pan : {PanColumnsField, PanRowsField}) take(size_t(pan.Offset), size_t(pan.Bytes));
    take(PathAtVersion2, PathBytesVersion2);
    take(NotesAtVersion2, NotesBytes);
    for (int owner : owners)
        if (owner == 0) clash = true;
    return !clash;
}
static_assert(Version2LayoutTilesTheBlock(), "QV_PARAMETER_FIELDS and QV_BLOCK_SETTINGS must tile the block");
static_assert(PathAtVersion1 + PathBytesVersion1 == ParameterBlockBytes);

// A field's value, little-endian in its 4 or 1 bytes.
void PutAt(Block& block, const BlockField& f, int64_t value) {
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < f.Bytes; ++i) block[size_t(f.Offset + i)] = uint8_t(v >> (8 * i));
}

int64_t GetAt(BlockBytes block, const BlockField& f) {
    uint32_t v = 0;
    for (int i = 0; i < f.Bytes; ++i) v |= uint32_t(block[size_t(f.Offset + i)]) << (8 * i);
    return f.Signed ? int64_t(int32_t(v)) : int64_t(v);
}

// A text in a field of width bytes: at most width characters, the rest zero.
void PutTextAt(Block& block, size_t at, size_t width, const std::string& text) {
    std::copy_n(text.begin(), std::min(text.size(), width), block.begin() + std::ptrdiff_t(at));
}

std::string TextAt(BlockBytes block, size_t at, size_t width) {
    return ByteReader(block.subspan(at, width)).GetText(width);
}

}  // namespace

void WriteParameterBlock(const World& w, const SurfaceView& v, ByteWriter& out) {
    Block block{};  // the word at offset 12 stays 0
    for (const ParameterField& f : ParameterFieldList) PutAt(block, f.Block, f.Get(w.P));
    for (const BlockSetting& s : BlockSettingList) PutAt(block, s.Block, s.Get(v.Settings));
    PutAt(block, PanColumnsField, v.PanColumns);
    PutAt(block, PanRowsField, v.PanRows);
    // The path field keeps one byte for its ending zero.
    PutTextAt(block, PathAtVersion2, PathBytesVersion2 - 1, v.Settings.LastSurfacePath);
    PutTextAt(block, NotesAtVersion2, NotesBytes, v.Settings.SurfaceNotes);
    out.PutBytes(block);
}

ParameterBlock DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes> bytes, bool version1) {
    ParameterBlock b;
    for (const ParameterField& f : ParameterFieldList)
        f.Set(b.P, version1 && f.Version1.Given ? f.Version1.Value : GetAt(bytes, f.Block));
    for (const BlockSetting& s : BlockSettingList) s.Set(b, GetAt(bytes, s.Block));
    if (version1) {
        b.SurfaceNotes = TextAt(bytes, NotesAtVersion1, NotesBytes);
        b.LastSurfacePath = TextAt(bytes, PathAtVersion1, PathBytesVersion1);
    } else {
        b.LastSurfacePath = TextAt(bytes, PathAtVersion2, PathBytesVersion2);
        b.SurfaceNotes = TextAt(bytes, NotesAtVersion2, NotesBytes);
    }
    return b;
}

void ApplyParameterBlock(World& w, SurfaceView& v, const ParameterBlock& b) {
    w.P = b.P;
#define QV_TAKE_SETTING(name, type, offset, range) v.Settings.name = b.name;
    QV_BLOCK_SETTINGS(QV_TAKE_SETTING)
#undef QV_TAKE_SETTING
    v.Settings.LastSurfacePath = b.LastSurfacePath;
    // The notes memo shows the stored text up to its first zero byte.
    v.Settings.SurfaceNotes = b.SurfaceNotes;
    // Blocks written before these two settings existed hold zeros there.
    if (w.P.NurseryMoveLength == 0) w.P.NurseryMoveLength = 100000;
    if (w.P.ViscosityScale == 0) w.P.ViscosityScale = 1000;
    RefreshMaskThreshold(v, w.P);
    NurseryUpdate(w);
}

StoreResult ReadParameterBlock(World& w, SurfaceView& v, ByteReader& in) {
    StoreResult result;
    if (in.Remaining() < ParameterBlockBytes) return result.Fail(MsgInvalidFile);
    const std::span<const uint8_t, ParameterBlockBytes> bytes(in.Rest().data(), ParameterBlockBytes);
    ApplyParameterBlock(w, v, DecodeParameterBlock(bytes, v.Settings.Version1File != 0));
    in.Skip(ParameterBlockBytes);
    return result;
}

}  // namespace qv
