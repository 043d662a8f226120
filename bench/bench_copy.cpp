// The copy bandwidth of this machine, for the bound of the tiled engine:
// a time step of it streams every tile through the cache once, reading
// what its picks touch and writing most of it back, as a copy does.
// Each of N threads copies its own 64 MiB (far beyond the caches) into
// another 64 MiB for about a second; the figure is bytes copied per
// second over all threads (each byte read once and written once).
//
//   bench_copy [thread counts...]   (default 1 2 4 8 15)
// Method: bench/README.md; results: bench/NOTES.md.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t BufferBytes = size_t(64) << 20;

double CopyRate(int threads, double seconds) {
    std::vector<std::vector<char>> from(size_t(threads), std::vector<char>(BufferBytes, 1));
    std::vector<std::vector<char>> to(size_t(threads), std::vector<char>(BufferBytes, 0));
    std::atomic<bool> go{false};
    std::vector<double> copied(size_t(threads), 0.0);
    std::vector<std::thread> pool;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            while (!go.load()) {
            }
            while (std::chrono::steady_clock::now() < until) {
                std::memcpy(to[size_t(t)].data(), from[size_t(t)].data(), BufferBytes);
                copied[size_t(t)] += double(BufferBytes);
            }
        });
    const auto start = std::chrono::steady_clock::now();
    go.store(true);
    for (std::thread& t : pool) t.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double total = 0;
    for (double c : copied) total += c;
    return total / took;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1, 2, 4, 8, 15};
    for (int threads : counts) {
        double best = 0;
        for (int round = 0; round < 3; ++round) best = std::max(best, CopyRate(threads, 1.0));
        std::printf("%2d thread%s: %6.1f GB/s copied (best of 3)\n", threads, threads > 1 ? "s" : " ", best / 1e9);
    }
    return 0;
}
