#include "cell_views.h"

#include <cstdint>

#include "sim/cell_arrays.h"
#include "sim/world.h"
#include "world_handle.h"

namespace qv::python {

namespace py = pybind11;

namespace {

// One view: the word of the slot record it shows and its element type.
// Only the genome is writable: every bit pattern is a genome the rules
// read, while the one-word values carry ranges and bonds between them
// (energies index 4096-entry tables, a pregnancy needs an embryo, the
// alive flag is counted by the regulation) that a write could break.
struct CellViewInfo {
    const char* Name;
    int Word;
    bool Signed;
    bool Genome;
};

const CellViewInfo Views[] = {
    {"alive", int(SlotWord::Alive), false, false},
    {"energy", int(SlotWord::Energy), false, false},
    {"hormone", int(SlotWord::Hormone), false, false},
    {"pregnancy", int(SlotWord::Pregnancy), false, false},
    {"mutation_rate", int(SlotWord::MutationRate), false, false},
    {"birth_stamp", int(SlotWord::BirthStamp), false, false},
    {"boost", int(SlotWord::BoostMap), true, false},
    {"event_code", int(SlotWord::EventCode), false, false},
    {"output_flag", int(SlotWord::OutputFlag), false, false},
    {"genome", GenomeAt, false, true},
};

const CellViewInfo& Info(const std::string& name) {
    for (const CellViewInfo& v : Views)
        if (name == v.Name) return v;
    throw py::key_error("no cell array is named " + name);
}

}  // namespace

const std::vector<std::string>& CellViewNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const CellViewInfo& v : Views) all.emplace_back(v.Name);
        return all;
    }();
    return names;
}

bool CellViewWritable(const std::string& name) { return Info(name).Genome; }

py::array CellView(py::object world, const std::string& name) {
    const CellViewInfo& info = Info(name);
    WorldHandle& handle = world.cast<WorldHandle&>();
    World& w = handle.Use();
    // Slot (column << RowShift) + row: a row down is the next record, a
    // column right Stride records on.
    const py::ssize_t record = SlotRecordWords * py::ssize_t(sizeof(uint32_t));
    std::vector<py::ssize_t> shape{w.Rows, w.Columns};
    std::vector<py::ssize_t> strides{record, record * w.Stride};
    if (info.Genome) {
        shape.push_back(GenomeWords);
        strides.push_back(py::ssize_t(sizeof(uint32_t)));
    }
    uint32_t* first = w.GenomeOf(0) - GenomeAt + info.Word;
    py::array view = info.Signed ? py::array(py::dtype::of<int32_t>(), shape, strides, first, world)
                                 : py::array(py::dtype::of<uint32_t>(), shape, strides, first, world);
    if (!info.Genome) py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    handle.NoteViewTaken();
    return view;
}

}  // namespace qv::python

namespace qv::python {

uintptr_t EngineAddress(World& w, const std::string& name) {
    Info(name);
    const auto at = [](const auto& entry) { return reinterpret_cast<uintptr_t>(&entry); };
    if (name == "alive") return at(w.Alive[0]);
    if (name == "energy") return at(w.Energy[0]);
    if (name == "hormone") return at(w.Hormone[0]);
    if (name == "pregnancy") return at(w.Pregnancy[0]);
    if (name == "mutation_rate") return at(w.MutationRate[0]);
    if (name == "birth_stamp") return at(w.BirthStamp[0]);
    if (name == "boost") return at(w.BoostMap[0]);
    if (name == "event_code") return at(w.EventCode[0]);
    if (name == "output_flag") return at(w.OutputFlag[0]);
    return at(*w.GenomeOf(0));
}

}  // namespace qv::python
