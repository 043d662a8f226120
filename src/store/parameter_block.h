#pragma once
// The 996-byte parameter block: every simulation parameter, a few window and
// start-up settings, the path of the last surface file and the notes text.
// Version 2 is written; versions 1 and 2 are read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "sim/parameter_list.h"
#include "sim/world.h"
#include "store/byte_buffer.h"
#include "store/store_result.h"
#include "store/surface_view.h"

namespace qv {

inline constexpr size_t ParameterBlockBytes = 996;
inline constexpr size_t NotesBytes = 512;          // the notes memo holds at most 512 characters
inline constexpr size_t PathBytesVersion2 = 293;   // path text and its ending zero
inline constexpr size_t PathBytesVersion1 = 322;

// Where the block holds what is not a parameter (the parameters' offsets
// are in QV_PARAMETER_FIELDS). Offset 12 holds a word that is always 0.
inline constexpr size_t ZeroWordAt = 12;
inline constexpr size_t PanColumnsAt = 20;  // written, never taken back
inline constexpr size_t PanRowsAt = 24;
inline constexpr size_t Version2TailAt = 162;  // the fields version 1 lacks start here
inline constexpr size_t PathAtVersion2 = 191;
inline constexpr size_t NotesAtVersion2 = PathAtVersion2 + PathBytesVersion2;
inline constexpr size_t NotesAtVersion1 = Version2TailAt;
inline constexpr size_t PathAtVersion1 = NotesAtVersion1 + NotesBytes;

// The start-up and window settings the block holds, in both versions:
// X(name, type, offset, range), the name that of a member of
// StoredSettings, and the order that of the listing.
#define QV_BLOCK_SETTINGS(X)                            \
    X(DisplayInterval, int32_t, 48, Span(1, 1000))      \
    X(ContinueLast,    uint8_t, 62, Flag)               \
    X(Animate,         uint8_t, 82, Flag)               \
    X(WindowMaximised, uint8_t, 134, Flag)              \
    X(SurfaceReady,    uint8_t, 135, Flag)

// Everything a block holds, decoded but not yet in force.
struct ParameterBlock {
    Parameters P;
#define QV_BLOCK_SETTING_MEMBER(name, type, offset, range) type name = 0;
    QV_BLOCK_SETTINGS(QV_BLOCK_SETTING_MEMBER)
#undef QV_BLOCK_SETTING_MEMBER
    std::string LastSurfacePath;
    std::string SurfaceNotes;
};

// One entry for each row of QV_BLOCK_SETTINGS, in its order.
struct BlockSetting {
    BlockField Block;  // its Range: what the controls offer
    int64_t (*Get)(const StoredSettings&);
    void (*Set)(ParameterBlock&, int64_t);
};

namespace parameter_rows {
inline constexpr BlockSetting Settings[] = {
#define QV_BLOCK_SETTING_ROW(name, type, offset, range)                                  \
    {QV_BLOCK_FIELD(name, type, offset, range), [](const StoredSettings& s) { return int64_t(s.name); }, \
     [](ParameterBlock& b, int64_t v) { b.name = type(v); }},
    QV_BLOCK_SETTINGS(QV_BLOCK_SETTING_ROW)
#undef QV_BLOCK_SETTING_ROW
};
}  // namespace parameter_rows

inline constexpr auto& BlockSettingList = parameter_rows::Settings;

consteval const BlockSetting& BlockSettingNamed(std::string_view name) {
    return EntryNamed(BlockSettingList, name);
}

// Appends the version-2 block: the parameters of w and the pan and
// settings of v. The pan offsets are written as they stand; the notes are
// cut to 512 characters.
void WriteParameterBlock(const World& w, const SurfaceView& v, ByteWriter& out);

// Decodes 996 bytes (the caller checks the length) in the version-1 or
// version-2 layout. The offsets that are skipped on reading keep nothing.
ParameterBlock DecodeParameterBlock(std::span<const uint8_t, ParameterBlockBytes> bytes, bool version1);

// Puts a decoded block in force (the parameters in w, the settings in v),
// then the steps after every block read: the notes text, the two zero
// fixes, the mask threshold and one nursery update (which follows the
// present Clock).
void ApplyParameterBlock(World& w, SurfaceView& v, const ParameterBlock& block);

// Reads one block in the layout v.Settings.Version1File selects and puts it
// in force. Fails with "Invalid File", with nothing changed, when fewer than
// 996 bytes remain.
StoreResult ReadParameterBlock(World& w, SurfaceView& v, ByteReader& in);

}  // namespace qv
