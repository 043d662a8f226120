// Counts the instructions of the scheduler and the action step alone:
// loads a surface, then runs STEPS time steps with callgrind's
// instrumentation switched on only around the run.
//   valgrind --tool=callgrind --instr-atstart=no bench/callgrind_picks FILE STEPS
// Instructions per pick = the reported total / the picks printed.
#include <cstdio>
#include <cstdlib>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "sim/scheduler.h"
#include "store/allocation.h"
#include "store/surface_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: callgrind_picks FILE.qvf STEPS\n");
        return 2;
    }
    const std::unique_ptr<qv::World> made = qv::MakeWorld(177, 113, 4).World;
    if (!made) return 1;
    qv::World& w = *made;
    qv::SurfaceView view;
    const qv::StoreResult loaded = qv::LoadSurfaceFile(w, view, argv[1], 0);
    if (loaded.Failed) {
        std::fprintf(stderr, "%s: %s\n", argv[1], loaded.Message.c_str());
        return 1;
    }
    qv::Seed(w.WorkerRandom, 12345);
    qv::RunControl control;
    control.Running.store(true);
    qv::RunLimits limits;
    limits.MaxSteps = std::strtoull(argv[2], nullptr, 10);
    CALLGRIND_START_INSTRUMENTATION;
    const qv::RunResult r = qv::RunSteps(w, control, limits);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("picks %llu steps %llu\n", static_cast<unsigned long long>(r.Picks),
                static_cast<unsigned long long>(r.Steps));
    return 0;
}
