#include <functional>

#include "store/allocation.h"
#include "store/byte_buffer.h"
#include "store/file_io.h"
#include "store/parameter_block.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv {

namespace {

// Pieces of about this size go to the file one at a time, so a save never
// holds a second copy of a large surface in memory.
constexpr size_t PieceBytes = size_t(1) << 20;

// Gathers the encoded bytes and hands them on whenever a piece is full.
class PieceWriter {
public:
    explicit PieceWriter(const std::function<void(std::span<const uint8_t>)>& put) : put_(put), out_(buffer_) {}
    ByteWriter& Out() { return out_; }
    void MaybeHandOn() {
        if (buffer_.size() >= PieceBytes) HandOn();
    }
    void HandOn() {
        if (!buffer_.empty()) put_(buffer_);
        buffer_.clear();
    }

private:
    const std::function<void(std::span<const uint8_t>)>& put_;
    std::vector<uint8_t> buffer_;
    ByteWriter out_;
};

template <typename Array>
void PutArray(PieceWriter& pieces, const World& w, const Array& array) {
    for (int32_t c = 0; c < w.Columns; ++c) {
        for (int32_t r = 0; r < w.Rows; ++r) pieces.Out().PutU32(uint32_t(array[size_t(w.SlotAt(c, r))]));
        pieces.MaybeHandOn();
    }
}

}  // namespace

void EncodeSurfacePieces(const World& w, const SurfaceView& v, const WindowInfo& window,
                         const std::function<void(std::span<const uint8_t>)>& put) {
    PieceWriter pieces(put);
    ByteWriter& out = pieces.Out();
    WriteSurfaceHeader(out, {VersionTag2, w.Rows, w.Columns, w.BiotSize, window.Height, window.Width, w.Clock});
    WriteParameterBlock(w, v, out);
    for (int32_t c = 0; c < w.Columns; ++c) {
        for (int32_t r = 0; r < w.Rows; ++r) {
            const uint32_t* g = w.GenomeOf(w.SlotAt(c, r));
            for (int i = 0; i < GenomeWords; ++i) out.PutU32(g[i]);
        }
        pieces.MaybeHandOn();
    }
    PutArray(pieces, w, w.Energy);
    PutArray(pieces, w, w.Hormone);
    PutArray(pieces, w, w.Alive);
    PutArray(pieces, w, w.MutationRate);
    PutArray(pieces, w, w.BirthStamp);
    PutArray(pieces, w, w.Pregnancy);
    PutArray(pieces, w, w.BoostMap);
    pieces.HandOn();
}

std::vector<uint8_t> EncodeSurfaceImage(const World& w, const SurfaceView& v, const WindowInfo& window) {
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(SurfaceFileBytes(w.Columns, w.Rows, false)));
    EncodeSurfacePieces(w, v, window, [&](std::span<const uint8_t> piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); });
    return bytes;
}

StoreResult SaveSurfaceFile(World& w, SurfaceView& v, const std::string& path, const WindowInfo& window,
                            bool keepPrevious) {
    StoreResult result;
    if (!w.HasSurface())
        return result.Fail("Surface not saved: no surface in memory");
    // Whatever the save will need is checked before the pan is folded in,
    // so that a refused save changes nothing.
    if (const StoreResult target = CheckWriteTarget(path); target.Failed)
        return result.Fail("Surface not saved: " + target.Message, path.empty() ? "no file name given" : path);
    if (const StoreResult pan = CommitPan(w, v); pan.Failed) result.Notices.push_back(pan.Message);
    v.Settings.WindowMaximised = window.Maximised ? 1 : 0;
    // Every surface file records its own path; a save that fails leaves the
    // recorded path as it was, as no file was written.
    const std::string previousPath = v.Settings.LastSurfacePath;
    v.Settings.LastSurfacePath = path;
    ReplacingFile file(path, ReplaceOptions{keepPrevious});
    EncodeSurfacePieces(w, v, window, [&](std::span<const uint8_t> piece) { file.Write(piece); });
    if (const StoreResult written = file.Commit(); written.Failed) {
        v.Settings.LastSurfacePath = previousPath;
        result.Fail("Surface not saved: " + written.Message, path.empty() ? "no file name given" : path);
    }
    return result;
}

}  // namespace qv
