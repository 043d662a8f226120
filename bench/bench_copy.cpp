// The copy bandwidth of this machine, for the bound of the tiled engine
// (copy_rate.h), best of three runs for each thread count.
//
//   bench_copy [thread counts...]   (default 1 2 4 8 15)
// Method: bench/README.md; results: bench/NOTES.md.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "copy_rate.h"

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1, 2, 4, 8, 15};
    for (int threads : counts) {
        double best = 0;
        for (int round = 0; round < 3; ++round) best = std::max(best, qv::bench::CopyRate(threads, 1.0));
        std::printf("%2d thread%s: %6.1f GB/s copied (best of 3)\n", threads, threads > 1 ? "s" : " ", best / 1e9);
    }
    return 0;
}
