/*
 * Walks two tables of fields and then two text settings, handing each name and its value as text
 * to the caller's callback, in table order.
 */
#include "cli/parameter_listing.h"

#include "sim/parameter_list.h"
#include "store/parameter_block.h"

namespace qv::cli {

void ListParameters(const World& w, const SurfaceView& v,
                    const std::function<void(const char*, const std::string&)>& out) {
    for (const ParameterField& p : ParameterFieldList) out(p.Block.Name, std::to_string(p.Get(w.P)));
    for (const BlockSetting& s : BlockSettingList) out(s.Block.Name, std::to_string(s.Get(v.Settings)));
    // Quoted, so that an empty text still shows as "".
    out("LastSurfacePath", '"' + v.Settings.LastSurfacePath + '"');
    out("SurfaceNotes", '"' + v.Settings.SurfaceNotes + '"');
}

}  // namespace qv::cli
