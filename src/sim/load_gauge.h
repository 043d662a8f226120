#pragma once
// How many processors other work leaves this process: the tiled engine's
// threads wait for each other at every phase, so a thread whose core is
// taken by another program holds up all the others, and more threads than
// there are free processors run slower than one.
//
// Measured, not guessed: the busy time the kernel counts on the
// processors this process may run on (/proc/stat), less the process's own
// processor time, over the time since the last look, is the work of
// others; what it leaves of the usable processors is free. Work of
// lowered priority (the nice column) takes a processor from a thread of
// the normal priority hardly at all, and from one of lowered priority
// (the worker's nice 10) about half of the time: it counts so.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The busy and the total time of the processors in use, in clock ticks,
// summed over the processors named; nothing when the text has none of
// them. (The cpuN lines of /proc/stat: user nice system idle iowait irq
// softirq steal ..., idle and iowait not busy.)
struct ProcessorTicks {
    uint64_t Busy = 0;  // nice included
    uint64_t Nice = 0;  // of processes of lowered priority
    uint64_t Total = 0;
};
std::optional<ProcessorTicks> ParseProcessorTicks(const std::string& procStat, const std::vector<int>& processors);

// Processors left free when others kept busyOthers of them busy, as a
// thread count for threads threads: at least 1, at most threads.
int ThreadsForFreeProcessors(double usable, double busyOthers, int threads);

// The threads to keep when no processor stood idle (under a quarter of
// one) and the inUse threads got less than 90 % of a processor each: they
// share processors with other work, and the share they won counts as
// "free" in the count above, which then keeps threads that wait for
// their own preempted fellows at every tile. One: the next look then
// finds idle the processors others leave, and the count above takes
// them (stepping down by the processors won would take a look for each
// few threads, a second and more from 14). Nothing when they are not
// contested.
std::optional<int> ThreadsWhenContested(double own, double idle, int inUse);

// The processors others keep busy, from the busy and nice processor
// seconds of an interval of wall seconds and the process's own seconds,
// for threads of the given nice value.
double BusyOthers(double busy, double nice, double own, double wall, int ownNice);

class LoadGauge {
public:
    // The processors of the affinity mask at construction.
    LoadGauge();

    // The threads, of at most threads, that the processors left free by
    // others since the last look can run; threads until a first interval
    // has passed, or where /proc/stat cannot be read.
    int FreeThreads(int threads);

    // Looks again only this long after the last look; the first look
    // comes sooner, so that a run started on a busy machine soon drops
    // the threads it cannot get.
    static constexpr std::chrono::milliseconds Interval{200};
    static constexpr std::chrono::milliseconds FirstInterval{30};

private:
    struct Sample {
        std::chrono::steady_clock::time_point Wall;
        ProcessorTicks Ticks;
        double OwnSeconds = 0;
    };
    std::optional<Sample> Take() const;

    std::vector<int> processors_;
    std::optional<Sample> last_;
    int answer_ = 0;  // 0: none yet
};

}  // namespace qv
