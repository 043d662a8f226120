/*
 * Turns the settings held in a World and a SurfaceView into a byte image and back. Writing encodes
 * the whole image in memory before the replacing write starts; reading loads the bytes, checks
 * them, then applies the block and rebuilds what is derived from it.
 */
#include "store/config_file.h"

#include "sim/parameters.h"
#include "sim/regulation.h"
#include "store/allocation.h"
#include "store/byte_buffer.h"
#include "store/file_io.h"
#include "store/parameter_block.h"
#include "store/surface_image.h"

namespace qv {

std::vector<uint8_t> EncodeConfigFile(const World& w, const SurfaceView& v, int32_t windowHeight,
                                      int32_t windowWidth) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    WriteSurfaceHeader(out, {ConfigTag, w.Rows, w.Columns, w.BiotSize, windowHeight, windowWidth, w.Clock});
    WriteParameterBlock(w, v, out);
    return bytes;
}

StoreResult WriteConfigFile(const World& w, const SurfaceView& v, const std::string& folder,
                            int32_t windowHeight, int32_t windowWidth) {
    StoreResult result;
    std::string path = ConfigFileName;
    // "/tmp" and "/tmp/" both give "/tmp/TEMP20.QVC".
    if (!folder.empty()) path = folder + (folder.back() == '/' ? "" : "/") + path;
    if (const StoreResult written = WriteFileReplacing(path, EncodeConfigFile(w, v, windowHeight, windowWidth));
        written.Failed)
        result.Fail("Settings not saved: " + written.Message, path);
    return result;
}

StoreResult ReadConfigBytes(World& w, SurfaceView& v, std::span<const uint8_t> bytes) {
    StoreResult result;
    // The size test must stay first: it keeps bytes[2] and the fixed-size span below within the
    // image.
    if (bytes.size() < SurfaceHeaderBytes + ParameterBlockBytes || bytes[2] != uint8_t(ConfigTag))
        return result.Fail(MsgInvalidFile);
    const std::span<const uint8_t, ParameterBlockBytes> block(bytes.data() + SurfaceHeaderBytes,
                                                              ParameterBlockBytes);
    // The header's Rows, Columns and Clock are not applied, so w keeps its geometry and arrays.
    ApplyParameterBlock(w, v, DecodeParameterBlock(block, false));
    RebuildTaxTable(w);
    // Settings can be read before any cell arrays exist.
    if (w.HasSurface()) BuildBoostMap(w);
    return result;
}

StoreResult ReadConfigFile(World& w, SurfaceView& v, const std::string& path) {
    std::vector<uint8_t> bytes;
    // Reads at most 1024 bytes; a longer file is cut there, not refused.
    if (StoreResult read = ReadWholeFile(path, bytes, ConfigFileBytes); read.Failed) return read;
    return ReadConfigBytes(w, v, bytes);
}

}  // namespace qv
