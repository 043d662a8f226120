#include "store/temporaries_in_writing.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>

namespace qv {

namespace {

// One noted path. Its writer changes it under a sequence number that is odd
// while the change is under way, so a handler that reads it at the same
// moment (on any thread) sees the whole old path, the whole new one, or
// knows to skip it; characters are atomics, so the reads race with nothing.
struct Slot {
    std::atomic<bool> Taken{false};
    std::atomic<uint32_t> Version{0};
    std::array<std::atomic<char>, PATH_MAX> Path{};
};

Slot slots[TemporariesNoted];

void Store(Slot& slot, const std::string& path) {
    slot.Version.fetch_add(1, std::memory_order_acq_rel);
    for (size_t i = 0; i < path.size(); ++i) slot.Path[i].store(path[i], std::memory_order_relaxed);
    slot.Path[path.size()].store('\0', std::memory_order_relaxed);
    slot.Version.fetch_add(1, std::memory_order_release);
}

bool Holds(const Slot& slot, const std::string& path) {
    for (size_t i = 0; i < path.size(); ++i)
        if (slot.Path[i].load(std::memory_order_relaxed) != path[i]) return false;
    return slot.Path[path.size()].load(std::memory_order_relaxed) == '\0';
}

}  // namespace

void NoteTemporaryInWriting(const std::string& path) {
    if (path.empty() || path.size() >= PATH_MAX) return;
    for (Slot& slot : slots) {
        bool free = false;
        if (slot.Taken.compare_exchange_strong(free, true, std::memory_order_acquire)) {
            Store(slot, path);
            return;
        }
    }
}

void ForgetTemporaryInWriting(const std::string& path) {
    if (path.empty() || path.size() >= PATH_MAX) return;
    for (Slot& slot : slots) {
        if (!slot.Taken.load(std::memory_order_acquire) || !Holds(slot, path)) continue;
        Store(slot, std::string());
        slot.Taken.store(false, std::memory_order_release);
        return;
    }
}

void RemoveTemporariesInWriting() {
    for (Slot& slot : slots) {
        const uint32_t before = slot.Version.load(std::memory_order_acquire);
        if (before % 2 != 0) continue;
        char path[PATH_MAX];
        size_t i = 0;
        // Acquire loads, so that the version is read again only after the
        // name (a fence would do the same, but ThreadSanitizer cannot follow
        // fences).
        for (; i + 1 < sizeof path; ++i)
            if ((path[i] = slot.Path[i].load(std::memory_order_acquire)) == '\0') break;
        path[i] = '\0';
        if (slot.Version.load(std::memory_order_relaxed) != before || path[0] == '\0') continue;
        ::unlink(path);
    }
}

}  // namespace qv
