/*
 * Estimates how many threads can run on processors that other work leaves free. FreeThreads
 * compares a new sample of /proc/stat and the process's own clock with the previous one, splits
 * the busy time into own and others', and turns the rest into a thread count. That answer is
 * reused until the next interval has passed.
 */
#include "sim/load_gauge.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "sim/thread_priority.h"

namespace qv {

std::optional<ProcessorTicks> ParseProcessorTicks(const std::string& procStat, const std::vector<int>& processors) {
    ProcessorTicks sum;
    bool found = false;
    std::istringstream lines(procStat);
    for (std::string line; std::getline(lines, line);) {
        // "cpu" alone is the machine's sum; "cpuN" one processor
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
        std::istringstream fields(line.substr(3));
        int n = -1;
        fields >> n;
        if (std::find(processors.begin(), processors.end(), n) == processors.end()) continue;
        // Eight columns are enough: the guest times that may follow are already counted in the
        // user and nice columns.
        uint64_t value[8]{};
        for (uint64_t& v : value) fields >> v;
        if (fields.fail()) continue;
        // Idle and I/O wait both count as not busy.
        const uint64_t idle = value[3] + value[4];
        uint64_t total = 0;
        for (uint64_t v : value) total += v;
        sum.Busy += total - idle;
        sum.Nice += value[1];
        sum.Total += total;
        found = true;
    }
    if (!found) return std::nullopt;
    return sum;
}

int ThreadsForFreeProcessors(double usable, double busyOthers, int threads) {
    // a processor counts as free when others used less than a quarter of it
    const double free = usable - std::max(busyOthers, 0.0);
    // With 8 usable, others using 1.2 leave 6.8, which gives 7; others using 1.3 leave 6.7, which
    // gives 6.
    const int n = int(std::floor(free + 0.25));
    return std::clamp(n, 1, std::max(threads, 1));
}

std::optional<int> ThreadsWhenContested(double own, double idle, int inUse) {
    // Contested means almost nothing is idle, yet the own threads get under 90 percent of the time
    // they could use: 4 threads receiving 3.2 processors' worth fall back to 1.
    if (inUse < 1 || idle >= 0.25 || own >= 0.9 * inUse) return std::nullopt;
    return 1;
}

double BusyOthers(double busy, double nice, double own, double wall, int ownNice) {
    if (wall <= 0) return 0;
    // the own time lies in the nice column when the threads run niced
    const double othersNice = std::max(ownNice > 0 ? nice - own : nice, 0.0);
    // Tick counts and the process clock can disagree slightly, so each difference stops at zero.
    // When niced, with busy 6, nice 4, own 3 and wall 1, others count as 2 + 0.5 * 1 = 2.5.
    const double othersNormal = std::max(busy - nice - (ownNice > 0 ? 0.0 : own), 0.0);
    const double niceWeight = ownNice > 0 ? 0.5 : 0.0;
    return (othersNormal + niceWeight * othersNice) / wall;
}

LoadGauge::LoadGauge() : processors_(UsableProcessorList()) {
    // The baseline for the first difference; Take reads processors_, which must be filled before
    // it.
    last_ = Take();
}

std::optional<LoadGauge::Sample> LoadGauge::Take() const {
    std::ifstream in("/proc/stat");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const std::optional<ProcessorTicks> ticks = ParseProcessorTicks(text.str(), processors_);
    if (!ticks) return std::nullopt;
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    return Sample{std::chrono::steady_clock::now(), *ticks, double(own.tv_sec) + double(own.tv_nsec) * 1e-9};
}

int LoadGauge::FreeThreads(int threads) {
    if (!last_) return answer_ > 0 ? std::min(answer_, threads) : threads;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_->Wall < (answer_ > 0 ? Interval : FirstInterval))
        return answer_ > 0 ? std::min(answer_, threads) : threads;
    const std::optional<Sample> next = Take();
    // The old sample and answer stay in place after a failed read, so a later call measures over
    // the longer span.
    if (!next) return threads;
    const double wall = std::chrono::duration<double>(next->Wall - last_->Wall).count();
    const double tick = 1.0 / double(sysconf(_SC_CLK_TCK));
    const double busy = double(next->Ticks.Busy - last_->Ticks.Busy) * tick;
    const double nice = double(next->Ticks.Nice - last_->Ticks.Nice) * tick;
    const double own = next->OwnSeconds - last_->OwnSeconds;
    const double others = BusyOthers(busy, nice, own, wall, ThisThreadNice());
    // Idle time in processors' worth, the unit ThreadsWhenContested compares with its quarter.
    const double idle = double(next->Ticks.Total - last_->Ticks.Total - (next->Ticks.Busy - last_->Ticks.Busy)) *
                        tick / wall;
    const int inUse = answer_ > 0 ? std::min(answer_, threads) : threads;
    int n = ThreadsForFreeProcessors(double(processors_.size()), others, threads);
    if (const std::optional<int> contested = ThreadsWhenContested(own / wall, idle, inUse))
        n = std::min(n, *contested);
    // Kept with its sample, since the next round takes this answer as the number of threads in
    // use.
    answer_ = n;
    last_ = next;
    return answer_;
}

}  // namespace qv
