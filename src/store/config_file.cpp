#include "store/config_file.h"

#include "sim/parameters.h"
#include "sim/regulation.h"
#include "store/allocation.h"
#include "store/byte_buffer.h"
#include "store/file_io.h"
#include "store/parameter_block.h"
#include "store/surface_image.h"

namespace qv {

std::vector<uint8_t> EncodeConfigFile(const World& w, int32_t windowHeight, int32_t windowWidth) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    WriteSurfaceHeader(out, {ConfigTag, w.Rows, w.Columns, w.BiotSize, windowHeight, windowWidth, w.Clock});
    WriteParameterBlock(w, out);
    return bytes;
}

StoreResult WriteConfigFile(const World& w, const std::string& folder, int32_t windowHeight,
                            int32_t windowWidth) {
    StoreResult result;
    std::string path = ConfigFileName;
    if (!folder.empty()) path = folder + (folder.back() == '/' ? "" : "/") + path;
    const std::string reason = WriteFileReplacing(path, EncodeConfigFile(w, windowHeight, windowWidth));
    if (!reason.empty())
        result.Fail("Settings not saved: " + reason);
    return result;
}

ConfigReadResult ReadConfigBytes(World& w, std::span<const uint8_t> bytes) {
    ConfigReadResult result;
    if (bytes.size() < SurfaceHeaderBytes + ParameterBlockBytes || bytes[2] != uint8_t(ConfigTag)) {
        result.Status = ConfigStatus::Invalid;
        result.Message = MsgInvalidFile;
        return result;
    }
    const std::span<const uint8_t, ParameterBlockBytes> block(bytes.data() + SurfaceHeaderBytes,
                                                              ParameterBlockBytes);
    ApplyParameterBlock(w, DecodeParameterBlock(block, false));
    RebuildTaxTable(w);
    if (SurfaceArraysAllocated(w)) BuildBoostMap(w);
    result.Status = ConfigStatus::Read;
    return result;
}

ConfigReadResult ReadConfigFile(World& w, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, ConfigFileBytes)) return {};
    return ReadConfigBytes(w, bytes);
}

}  // namespace qv
