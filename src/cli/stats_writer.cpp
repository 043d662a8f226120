#include "cli/stats_writer.h"

#include <cmath>
#include <iostream>

#include "cli/cli_common.h"
#include "cli/standard_streams.h"
#include "sim/event_names.h"
#include "sim/regulation.h"

namespace qv::cli {

StatsWriter::StatsWriter(const std::string& path, uint64_t every)
    : path_(path), out_(IsStandardStream(path) ? std::cout : file_), every_(every) {
    if (!IsStandardStream(path)) file_.open(path);
    if (!out_) throw Failure(path + ": cannot be written");
    out_ << "clock,living,pregnant,mean_energy_percent,colour_classes,fight_limit,energy_tax_now,"
            "viscosity_move_cost,hdiff";
    for (const char* name : EventNames) out_ << ",\"" << name << '"';
    out_ << '\n';
}

void StatsWriter::AfterStep(const World& w, uint64_t stepsDone) {
    if (stepsDone % every_ != 0) return;
    const SurfaceSummary s = Summarise(w);
    const auto events = CountEventCodes(w);
    char energy[32];
    std::snprintf(energy, sizeof energy, "%.1f", s.MeanEnergyPercent);
    out_ << w.Clock << ',' << s.Living << ',' << s.Pregnant << ',' << energy << ',' << s.ColourClassesOf10 << ','
         << uint32_t(std::sqrt(double(w.P.FightLimitSq))) << ',' << w.D.EnergyTaxNow << ','
         << w.D.ViscosityMoveCost << ',' << w.D.HDiff;
    for (uint32_t n : events) out_ << ',' << n;
    out_ << '\n';
}

void StatsWriter::Close() {
    if (IsStandardStream(path_))
        out_.flush();
    else
        file_.close();
    if (out_.fail()) throw Failure(path_ + ": writing the statistics failed");
}

}  // namespace qv::cli
