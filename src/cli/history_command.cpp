// quilvane-cli at H.qvh --clock C -o OUT.qvf: the surface as it stood when
// the clock first read C, replayed from the nearest keyframe before it;
// and the segment listing info prints for a history.
#include "cli/history_command.h"

#include <cinttypes>
#include <cstdio>

#include "cli/arguments.h"
#include "cli/cli_common.h"
#include "cli/output_check.h"
#include "sim/engine.h"
#include "store/file_io.h"
#include "store/history_replay.h"
#include "store/history_writer.h"

namespace qv::cli {

namespace {

struct AtOptions {
    std::string History;
    int64_t Clock = 0;
    std::string Out;
};

// The history's intact records; a damaged or cut file serves the records
// before its first damaged one, said on stderr.
void ReadHistory(const std::string& path, RunHistory& history) {
    const StoreResult read = ReadRunHistory(path, history);
    // A failure without a message is told by its detail alone, and one with neither by the path,
    // so the error line is never blank.
    if (read.Failed && read.Message.empty()) throw Failure(read.Detail.empty() ? path + ": cannot be opened" : read.Detail);
    if (read.Failed) throw Failure(read.MessageWithDetail());
    // Notices do not stop the command: the records that were read are still used.
    for (const std::string& notice : read.Notices) ReportNotice(path + ": " + notice);
}

void RunAt(const AtOptions& o) {
    // Checked before the history is read, so an output that cannot be written is refused before
    // the work of reading and replaying.
    CheckCanWrite("--out", o.Out);
    RunHistory history;
    ReadHistory(o.History, history);
    RunState state;
    const StoreResult restored = RestoreAt(history, o.Clock, state);
    if (restored.Failed) throw Failure(o.History + ": " + restored.MessageWithDetail());
    SaveWorld(*state.W, state.View, o.Out);
}

}  // namespace

// A file that cannot be read counts as no history, so info goes on to read it as a surface and any
// error is reported from there.
bool IsHistoryFile(const std::string& path) {
    std::vector<uint8_t> head;
    return !ReadWholeFile(path, head, 4).Failed && LooksLikeHistory(head);
}

// The listing goes to standard output. A history that cannot be read throws in ReadHistory before
// the first line is printed.
void PrintHistoryInfo(const std::string& path) {
    RunHistory history;
    ReadHistory(path, history);
    const std::vector<Segment> segments = history.Segments();
    std::printf("history          %s\n", path.c_str());
    std::printf("segments         %zu, %" PRIu64 " bytes of keyframes\n", segments.size(), history.Bytes());
    for (const Segment& s : segments) {
        std::printf("segment %u\n", s.Id);
        // NoSegment marks a segment that follows no other; its line is left out.
        if (s.Parent != NoSegment) std::printf("  follows          segment %u\n", s.Parent);
        std::printf("  clocks           %d to %" PRId64 "\n", s.FirstClock, s.LastClock());
        // A negative SeedNumber means that no number is known, and only the random state is
        // printed. Seed 0 is a real number and is shown.
        if (s.SeedNumber >= 0)
            std::printf("  seed             %" PRId64 " (random state %u %u)\n", s.SeedNumber, s.Seed.Low, s.Seed.High);
        else
            std::printf("  seed             random state %u %u\n", s.Seed.Low, s.Seed.High);
        std::printf("  engine           %s\n", EngineName(s.Engine.Kind));
        std::printf("  keyframes        %zu\n", s.Keyframes.size());
        std::printf("  bytes            %" PRIu64 "\n", s.Bytes());
    }
}

void AddAtCommand(CLI::App& app) {
    // The callback runs during the parse, after this function has returned, so it shares ownership
    // of the options that the parser fills.
    auto o = std::make_shared<AtOptions>();
    CLI::App* cmd = app.add_subcommand("at", "Write the surface as it stood at a clock of a run's history (.qvh)");
    cmd->add_option("HISTORY", o->History, "The history file (.qvh)")->required()->check(CLI::ExistingFile);
    // The option is held in 64 bits but limited to the range of a signed 32-bit clock, negative
    // values included.
    cmd->add_option("--clock", o->Clock, "The clock: the surface as it stood when the clock first read it")
        ->required()
        ->check(Between("--clock", INT32_MIN, INT32_MAX));
    cmd->add_option("-o,--out", o->Out, "Where to write the surface (.qvf), - for standard output")
        ->required()
        ->check(NamesAFile("--out"));
    cmd->callback([o] { RunAt(*o); });
}

}  // namespace qv::cli
