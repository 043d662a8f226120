#include "store/allocation.h"
#include "store/byte_buffer.h"
#include "store/file_io.h"
#include "store/parameter_block.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv {

namespace {

template <typename T>
void PutArray(ByteWriter& out, const World& w, const std::vector<T>& array) {
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) out.PutU32(uint32_t(array[size_t(w.SlotAt(c, r))]));
}

}  // namespace

std::vector<uint8_t> EncodeSurfaceImage(const World& w, const WindowInfo& window) {
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(SurfaceFileBytes(w.Columns, w.Rows, false)));
    ByteWriter out(bytes);
    for (char ch : {'Q', 'V', VersionTag2, 'H'}) out.PutU8(uint8_t(ch));
    out.PutU32(uint32_t(w.Rows));
    out.PutU32(uint32_t(w.Columns));
    out.PutU32(uint32_t(w.BiotSize));
    out.PutI32(window.Height);
    out.PutI32(window.Width);
    out.PutI32(w.Clock);
    WriteParameterBlock(w, out);
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const uint32_t* g = w.GenomeOf(w.SlotAt(c, r));
            for (int i = 0; i < UsedGenomeWords; ++i) out.PutU32(g[i]);
        }
    PutArray(out, w, w.Energy);
    PutArray(out, w, w.Hormone);
    PutArray(out, w, w.Alive);
    PutArray(out, w, w.MutationRate);
    PutArray(out, w, w.BirthStamp);
    PutArray(out, w, w.Pregnancy);
    PutArray(out, w, w.BoostMap);
    return bytes;
}

StoreResult SaveSurfaceFile(World& w, const std::string& path, const WindowInfo& window) {
    StoreResult result;
    if (!SurfaceArraysAllocated(w)) {
        result.Failed = true;
        result.Message = "Surface not saved: no surface in memory";
        return result;
    }
    if (!CommitPan(w)) result.Notices.push_back(MsgNoMemory);
    w.Settings.WindowMaximised = window.Maximised ? 1 : 0;
    // Every surface file records its own path; a save that fails leaves the
    // recorded path as it was, as no file was written.
    const std::string previousPath = w.Settings.LastSurfacePath;
    w.Settings.LastSurfacePath = path;
    const std::vector<uint8_t> bytes = EncodeSurfaceImage(w, window);
    const std::string reason = WriteFileReplacing(path, bytes);
    if (!reason.empty()) {
        w.Settings.LastSurfacePath = previousPath;
        result.Failed = true;
        result.Message = "Surface not saved: " + reason;
    }
    return result;
}

}  // namespace qv
