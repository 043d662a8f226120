// Writes the seed corpus of the reader fuzz target: tiny valid surface files
// of both versions, a configuration file, a statistics CSV, and truncated
// and spoiled copies.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "store/byte_buffer.h"
#include "sim/surface_statistics.h"
#include "store/config_file.h"
#include "sim/parameter_list.h"
#include "store/parameter_block.h"
#include "store/surface_file.h"
#include "store_fixture.h"

namespace {

void Put(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The same surface in the version-1 layout: 31-word records, notes before
// the path, and the combined word BirthStamp * 16 + MutationRate.
std::vector<uint8_t> Version1Of(const qv::World& w, const qv::SurfaceView& v) {
    std::vector<uint8_t> b;
    qv::ByteWriter out(b);
    for (char ch : {'Q', 'V', 'F', 'H'}) out.PutU8(uint8_t(ch));
    for (int32_t v : {w.Rows, w.Columns, w.BiotSize, 0, 0, w.Clock}) out.PutI32(v);
    std::vector<uint8_t> block;
    qv::ByteWriter blockOut(block);
    qv::WriteParameterBlock(w, v, blockOut);
    block.resize(162);
    qv::ByteWriter tail(block);
    tail.PutText(v.Settings.SurfaceNotes, 512);
    tail.PutText(v.Settings.LastSurfacePath, 322);
    out.PutBytes(block);
    auto each = [&](auto f) {
        for (int32_t c = 0; c < w.Columns; ++c)
            for (int32_t r = 0; r < w.Rows; ++r) f(size_t(w.SlotAt(c, r)));
    };
    each([&](size_t s) { for (int i = 0; i < 31; ++i) out.PutU32(w.GenomeOf(int32_t(s))[i]); });
    each([&](size_t s) { out.PutU32(w.Energy[s]); });
    each([&](size_t s) { out.PutU32(w.Hormone[s]); });
    each([&](size_t s) { out.PutU32(w.Alive[s]); });
    each([&](size_t s) { out.PutU32(w.BirthStamp[s] * 16u + w.MutationRate[s]); });
    each([&](size_t s) { out.PutU32(w.Pregnancy[s]); });
    each([&](size_t s) { out.PutU32(uint32_t(w.BoostMap[s])); });
    return b;
}

// A copy of w whose every parameter and stored setting stands at the low or
// the high end of its range (QV_PARAMETER_FIELDS, QV_BLOCK_SETTINGS): the
// values a reader, and the regulation it runs after a block, must take
// without a fault.
qv::World AtEveryEdge(const qv::World& w, qv::SurfaceView& v, bool high) {
    qv::ParameterBlock block;
    for (const qv::ParameterField& f : qv::ParameterFieldList) f.Set(block.P, high ? f.Block.Range.Max : f.Block.Range.Min);
    for (const qv::BlockSetting& s : qv::BlockSettingList) s.Set(block, high ? s.Block.Range.Max : s.Block.Range.Min);
    block.LastSurfacePath = v.Settings.LastSurfacePath;
    block.SurfaceNotes = v.Settings.SurfaceNotes;
    qv::World edge = w;
    qv::ApplyParameterBlock(edge, v, block);
    return edge;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    qv::World small = qv::testing::MakeMarkedWorld(2, 2);
    small.Clock = 300;
    qv::SurfaceView view;
    view.Settings.SurfaceNotes = "seed";
    view.Settings.LastSurfacePath = "/seed.qvf";
    const std::vector<uint8_t> v2 = qv::EncodeSurfaceImage(small, view, {});
    Put(folder, "v2-2x2", v2);
    qv::World column = qv::testing::MakeMarkedWorld(1, 3, 20);
    Put(folder, "v2-1x3-biot20", qv::EncodeSurfaceImage(column, qv::SurfaceView{}, {}));
    qv::World row = qv::testing::MakeMarkedWorld(9, 1, 9);
    Put(folder, "v2-9x1-too-wide-at-9", qv::EncodeSurfaceImage(row, qv::SurfaceView{}, {}));
    const std::vector<uint8_t> v1 = Version1Of(small, view);
    Put(folder, "v1-2x2", v1);
    Put(folder, "config", qv::EncodeConfigFile(small, view, 480, 640));
    Put(folder, "v2-2x2-cut-1500", {v2.begin(), v2.begin() + 1500});
    Put(folder, "v2-2x2-cut-1023", {v2.begin(), v2.begin() + 1023});
    Put(folder, "v1-2x2-cut-1200", {v1.begin(), v1.begin() + 1200});
    std::vector<uint8_t> spoiled = v2;
    spoiled[2] = '3';
    Put(folder, "v2-2x2-bad-signature", spoiled);
    // Values at the edge of what the arithmetic of a load and a step takes:
    // the nursery ramp from INT_MIN percent, and the largest clock.
    qv::World nursery = small;
    nursery.P.NurseryOn = 1;
    nursery.P.NurseryStartPercent = INT32_MIN;
    nursery.P.NurseryLength = 1000;
    Put(folder, "v2-2x2-nursery-start-int-min", qv::EncodeSurfaceImage(nursery, view, {}));
    qv::World late = small;
    late.Clock = INT32_MAX;
    Put(folder, "v2-2x2-clock-int-max", qv::EncodeSurfaceImage(late, view, {}));
    for (bool high : {false, true}) {
        qv::SurfaceView edgeView = view;
        const qv::World edge = AtEveryEdge(small, edgeView, high);
        Put(folder, high ? "v2-2x2-every-field-highest" : "v2-2x2-every-field-lowest",
            qv::EncodeSurfaceImage(edge, edgeView, {}));
    }
    // The statistics CSV of the surface, two rows.
    std::string csv = qv::StatisticsCsvHeader() + qv::StatisticsCsvRow(qv::TakeStatistics(small));
    late.Clock = -1;
    csv += qv::StatisticsCsvRow(qv::TakeStatistics(late));
    Put(folder, "stats-csv", {csv.begin(), csv.end()});
    return 0;
}
