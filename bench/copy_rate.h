#pragma once
// The copy bandwidth of this machine, for the bound of the tiled engine:
// a time step of it streams every tile through the cache once, reading
// what its picks touch and writing most of it back, as a copy does.
// Each of N threads copies its own 64 MiB (far beyond the caches) into
// another 64 MiB for about a second; the figure is bytes copied per
// second over all threads (each byte read once and written once).
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace qv::bench {

inline constexpr size_t CopyBufferBytes = size_t(64) << 20;

inline double CopyRate(int threads, double seconds) {
    std::vector<std::vector<char>> from(size_t(threads), std::vector<char>(CopyBufferBytes, 1));
    std::vector<std::vector<char>> to(size_t(threads), std::vector<char>(CopyBufferBytes, 0));
    std::atomic<bool> go{false};
    std::vector<double> copied(size_t(threads), 0.0);
    std::vector<std::thread> pool;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            while (!go.load()) {
            }
            while (std::chrono::steady_clock::now() < until) {
                std::memcpy(to[size_t(t)].data(), from[size_t(t)].data(), CopyBufferBytes);
                copied[size_t(t)] += double(CopyBufferBytes);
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

}  // namespace qv::bench
