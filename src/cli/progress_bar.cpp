/*
 * Turns a count of finished steps into a fraction, a rate and an estimate of the time left, and
 * prints them to stderr. Update may be called after every step, since it returns early until
 * enough time has passed since the last draw; Finish forces a last one.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace qv::cli {

// A total of 0 becomes 1, which keeps the division in Update defined.
ProgressBar::ProgressBar(uint64_t totalSteps, uint64_t picksPerStep)
    : total_(totalSteps ? totalSteps : 1), picksPerStep_(picksPerStep),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_), terminal_(::isatty(STDERR_FILENO) == 1) {}

void ProgressBar::Update(uint64_t stepsDone, int force) {
    done_ = stepsDone;
    const auto now = std::chrono::steady_clock::now();
    // redraw at most ten times a second: the bar must not slow the run
    const auto interval = terminal_ ? std::chrono::milliseconds(100) : std::chrono::milliseconds(5000);
    if (!force && now - lastDraw_ < interval) return;
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double fraction = done_ >= total_ ? 1.0 : double(done_) / double(total_);
    const double rate = elapsed > 0 ? double(done_ * picksPerStep_) / elapsed : 0.0;
    // Assumes the pace so far holds: 25% done after 30 s gives 30 * 0.75 / 0.25 = 90 s left.
    const double left = fraction > 0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
    if (!terminal_) {
        std::fprintf(stderr, "progress %5.1f%%  %llu/%llu steps  %.0f picks/s  %.0f s left\n", 100.0 * fraction,
                     static_cast<unsigned long long>(done_), static_cast<unsigned long long>(total_), rate, left);
        return;
    }
    constexpr int Width = 40;
    const int filled = int(fraction * Width);
    char bar[Width + 1];
    for (int i = 0; i < Width; ++i) bar[i] = i < filled ? '#' : '-';
    bar[Width] = '\0';
    // The trailing spaces cover the end of a longer line drawn before.
    std::fprintf(stderr, "\r[%s] %5.1f%%  %llu/%llu steps  %.0f picks/s  %.0f s left   ", bar, 100.0 * fraction,
                 static_cast<unsigned long long>(done_), static_cast<unsigned long long>(total_), rate, left);
    std::fflush(stderr);
}

void ProgressBar::Finish() {
    Update(done_, 1);
    // Leaves the bar's line, so that later output starts on its own.
    if (terminal_) std::fputc('\n', stderr);
}

}  // namespace qv::cli
