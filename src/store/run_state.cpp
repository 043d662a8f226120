// A run state to bytes and back, and the zstd packing of keyframes.
#include "store/run_state.h"

#include <zstd.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "store/allocation.h"
#include "store/byte_buffer.h"
#include "store/messages.h"
#include "store/surface_image.h"

namespace qv {

namespace {

inline constexpr char StateSignature[4] = {'Q', 'V', 'R', 'S'};
inline constexpr uint32_t MaxLevel = 4095;  // energies and hormones index 4096-entry tables

static_assert(std::is_trivially_copyable_v<Parameters> && std::is_trivially_copyable_v<Derived>,
              "the parameters are stored as their images");

// The byte image of a trivially copyable value, and back.
template <typename T>
void PutImage(ByteWriter& out, const T& value) {
    out.PutBytes(std::span(reinterpret_cast<const uint8_t*>(&value), sizeof(T)));
}
// The parameters' image with the bytes between their members zero: a
// struct's padding holds whatever its memory held, so two keyframes of one
// state would otherwise differ there (and carry stray bytes of the
// process into the file). The members lie where the plain image has them.
void PutParameters(ByteWriter& out, const Parameters& p) {
    std::array<uint8_t, sizeof(Parameters)> image{};
#define QV_PARAMETER_IMAGE(name, type, ...) \
    std::memcpy(image.data() + offsetof(Parameters, name), &p.name, sizeof(type));
    QV_PARAMETER_FIELDS(QV_PARAMETER_IMAGE)
#undef QV_PARAMETER_IMAGE
    out.PutBytes(image);
}
static_assert(std::has_unique_object_representations_v<Derived>,
              "the derived values are stored as their image: no padding in it");

template <typename T>
void GetImage(ByteReader& in, T& value) {
    const auto rest = in.Rest();
    if (rest.size() < sizeof(T)) return;
    std::memcpy(&value, rest.data(), sizeof(T));
    in.Skip(sizeof(T));
}

void PutString(ByteWriter& out, const std::string& text) {
    out.PutU32(uint32_t(text.size()));
    out.PutBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
bool GetString(ByteReader& in, std::string& text, size_t longest) {
    const uint32_t n = in.GetU32();
    if (n > longest || n > in.Remaining()) return false;
    const auto rest = in.Rest();
    text.assign(reinterpret_cast<const char*>(rest.data()), n);
    in.Skip(n);
    return true;
}

void PutView(ByteWriter& out, const SurfaceView& v) {
    out.PutI32(v.PanColumns);
    out.PutI32(v.PanRows);
    out.PutI32(v.DisplayLifespan);
    out.PutU32(v.MaskThreshold);
    out.PutU8(v.MaskAliensInly ? 1 : 0);
    for (uint32_t word : v.SelectedGenome) out.PutU32(word);
    const StoredSettings& s = v.Settings;
    out.PutI32(s.DisplayInterval);
    for (uint8_t flag : {s.ContinueLast, s.Animate, s.WindowMaximised, s.SurfaceReady, s.Version1File}) out.PutU8(flag);
    PutString(out, s.LastSurfacePath);
    PutString(out, s.SurfaceNotes);
}

bool GetView(ByteReader& in, SurfaceView& v) {
    v.PanColumns = in.GetI32();
    v.PanRows = in.GetI32();
    v.DisplayLifespan = in.GetI32();
    v.MaskThreshold = in.GetU32();
    v.MaskAliensInly = in.GetU8() != 0;
    for (uint32_t& word : v.SelectedGenome) word = in.GetU32();
    StoredSettings& s = v.Settings;
    s.DisplayInterval = in.GetI32();
    for (uint8_t* flag : {&s.ContinueLast, &s.Animate, &s.WindowMaximised, &s.SurfaceReady, &s.Version1File})
        *flag = in.GetU8();
    // The file keeps at most so many characters of each; a state holds
    // what the view held, which a long path or a pasted text may exceed.
    constexpr size_t Longest = size_t(1) << 20;
    return GetString(in, s.LastSurfacePath, Longest) && GetString(in, s.SurfaceNotes, Longest);
}

// Why a cell's values cannot have come from a run, or nullptr: the step
// indexes tables with the energy, the hormone and the event code.
const char* OutOfRange(const World& w) {
    for (int32_t s = 0; s < w.SlotCount; ++s) {
        if (w.Energy[size_t(s)] > MaxLevel) return "an energy above 4095";
        if (w.Hormone[size_t(s)] > MaxLevel) return "a hormone level above 4095";
        if (w.EventCode[size_t(s)] >= uint32_t(EventCodeCount)) return "an unknown event code";
        if (w.Alive[size_t(s)] > 1) return "a living flag other than 0 or 1";
    }
    return nullptr;
}

}  // namespace

std::vector<uint8_t> EncodeRunState(const World& w, const SurfaceView& v, const StepCycles& cycles) {
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(w.SlotCount) * CellBytesPerSlot + 32768);
    ByteWriter out(bytes);
    out.PutBytes(std::span(reinterpret_cast<const uint8_t*>(StateSignature), 4));
    for (int32_t word : {w.Columns, w.Rows, w.BiotSize, w.Clock, cycles.Cycle50, cycles.Cycle5}) out.PutI32(word);
    for (uint32_t word : {w.MainRandom.Low, w.MainRandom.High, w.WorkerRandom.Low, w.WorkerRandom.High})
        out.PutU32(word);
    PutParameters(out, w.P);
    PutImage(out, w.D);
    for (int32_t entry : w.TaxTable) out.PutI32(entry);
    PutView(out, v);
    w.ForEachBlock([&](const uint32_t* block, int words) {
        out.PutBytes(std::span(reinterpret_cast<const uint8_t*>(block), size_t(w.SlotCount) * size_t(words) * 4));
    });
    return bytes;
}

StoreResult DecodeRunState(std::span<const uint8_t> bytes, RunState& state) {
    StoreResult result;
    ByteReader in(bytes);
    if (bytes.size() < 4 || std::memcmp(bytes.data(), StateSignature, 4) != 0)
        return result.Fail(MsgInvalidHistory, "a keyframe without its signature");
    in.Skip(4);
    const int32_t columns = in.GetI32(), rows = in.GetI32(), biotSize = in.GetI32(), clock = in.GetI32();
    const int32_t cycle50 = in.GetI32(), cycle5 = in.GetI32();
    if (columns < 1 || rows < 1 || columns > MaxFileSide || rows > MaxFileSide || biotSize < 1 ||
        biotSize > MaxFileBiotSize)
        return result.Fail(MsgInvalidHistory, "a keyframe of " + std::to_string(columns) + " x " +
                                                  std::to_string(rows) + " cells, biot size " +
                                                  std::to_string(biotSize) + ": out of range");
    if (cycle50 < 0 || cycle50 >= 50 || cycle5 < 0 || cycle5 >= 5)
        return result.Fail(MsgInvalidHistory, "a keyframe whose periodic tasks are out of step");
    // The length is checked before the memory is asked for: a few hostile
    // bytes must not make a World of four million cells.
    World geometry;
    geometry.Columns = columns;
    geometry.Rows = rows;
    ComputeGeometry(geometry);
    const uint64_t cellBytes = uint64_t(geometry.SlotCount) * CellBytesPerSlot;
    if (in.Remaining() < cellBytes)
        return result.Fail(MsgInvalidHistory, "a keyframe of " + std::to_string(bytes.size()) +
                                                  " bytes, not the length its size gives");
    MadeWorld made = MakeWorld(columns, rows, biotSize);
    if (made.Result.Failed) return made.Result;
    World& w = *made.World;
    w.Clock = clock;
    w.MainRandom = {in.GetU32(), in.GetU32()};
    w.WorkerRandom = {in.GetU32(), in.GetU32()};
    GetImage(in, w.P);
    GetImage(in, w.D);
    for (int32_t& entry : w.TaxTable) entry = in.GetI32();
    SurfaceView view;
    if (!GetView(in, view)) return result.Fail(MsgInvalidHistory, "a keyframe whose view is damaged");
    if (in.Remaining() != cellBytes)
        return result.Fail(MsgInvalidHistory, "a keyframe of " + std::to_string(bytes.size()) +
                                                  " bytes, not the length its size gives");
    w.ForEachBlock([&](uint32_t* block, int words) {
        const size_t n = size_t(w.SlotCount) * size_t(words) * 4;
        std::memcpy(block, in.Rest().data(), n);
        in.Skip(n);
    });
    if (const char* why = OutOfRange(w)) return result.Fail(MsgInvalidHistory, std::string("a keyframe with ") + why);
    state.W = std::move(made.World);
    state.View = std::move(view);
    state.Cycles = {cycle50, cycle5};
    return result;
}

std::vector<uint8_t> PackBytes(std::span<const uint8_t> raw, int level) {
    std::vector<uint8_t> packed(ZSTD_compressBound(raw.size()));
    const size_t n = ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), level);
    // Compressing into a buffer of the bound's size cannot fail.
    packed.resize(ZSTD_isError(n) ? 0 : n);
    packed.shrink_to_fit();
    return packed;
}

StoreResult UnpackBytes(std::span<const uint8_t> packed, uint64_t rawBytes, std::vector<uint8_t>& raw) {
    StoreResult result;
    const unsigned long long promised = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (promised == ZSTD_CONTENTSIZE_ERROR || promised != rawBytes)
        return result.Fail(MsgInvalidHistory, "a keyframe whose packed bytes are damaged");
    if (!AllocateZeroFilled(raw, size_t(rawBytes))) return result.Fail(MsgNoMemory);
    const size_t n = ZSTD_decompress(raw.data(), raw.size(), packed.data(), packed.size());
    if (ZSTD_isError(n) || n != rawBytes)
        return result.Fail(MsgInvalidHistory, "a keyframe whose packed bytes are damaged");
    return result;
}

}  // namespace qv
