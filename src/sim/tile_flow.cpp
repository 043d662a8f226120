#include "sim/tile_flow.h"

#include <algorithm>

#include "sim/spin_wait.h"

namespace qv {

// The ready tasks of one phase, each pushed once a time step: a taker
// claims the slot at the head once its tile is there.
struct TileFlow::Queue {
    std::unique_ptr<std::atomic<int32_t>[]> Slots;
    uint32_t Size = 0;
    alignas(64) std::atomic<uint32_t> Head{0};
    alignas(64) std::atomic<uint32_t> Tail{0};

    explicit Queue(uint32_t size) : Slots(new std::atomic<int32_t>[size]), Size(size) {
        for (uint32_t k = 0; k < Size; ++k) Slots[k].store(-1, std::memory_order_relaxed);
    }
    // Empty again: only the slots pushed since the last reset are cleared.
    // Relaxed: no other thread looks at the flow between Begin and the
    // pool's start of the phase, which publishes it.
    void Reset() {
        const uint32_t pushed = std::min(Tail.load(std::memory_order_relaxed), Size);
        for (uint32_t k = 0; k < pushed; ++k) Slots[k].store(-1, std::memory_order_relaxed);
        Head.store(0, std::memory_order_relaxed);
        Tail.store(0, std::memory_order_relaxed);
    }
    bool Empty() const { return Head.load() >= Tail.load(); }
    void Push(int32_t t) { Slots[Tail.fetch_add(1)].store(t); }
    // Push while no other thread looks at the queue.
    void PushAlone(int32_t t) {
        const uint32_t at = Tail.load(std::memory_order_relaxed);
        Slots[at].store(t, std::memory_order_relaxed);
        Tail.store(at + 1, std::memory_order_relaxed);
    }
    int32_t Pop() {
        for (uint32_t h = Head.load(); h < Tail.load();) {
            const int32_t t = Slots[h].load();
            if (t < 0) return -1;  // claimed by a pusher, not yet written: a change follows
            if (Head.compare_exchange_weak(h, h + 1)) return t;
        }
        return -1;
    }
};

namespace {

// The distinct tiles around tile t, other than t, wrapping like the surface.
std::vector<int32_t> Around(const Tiling& tiling, int32_t t) {
    const int32_t i = t % tiling.TileColumns, j = t / tiling.TileColumns;
    std::vector<int32_t> around;
    for (int32_t dj = -1; dj <= 1; ++dj)
        for (int32_t di = -1; di <= 1; ++di) {
            const int32_t ni = (i + di + tiling.TileColumns) % tiling.TileColumns;
            const int32_t nj = (j + dj + tiling.TileRows) % tiling.TileRows;
            const int32_t n = ni + tiling.TileColumns * nj;
            if (n != t && std::find(around.begin(), around.end(), n) == around.end()) around.push_back(n);
        }
    return around;
}

}  // namespace

TileFlow::TileFlow(const Tiling& tiling)
    : tiling_(tiling),
      tiles_(int32_t(tiling.Tiles.size())),
      phases_(tiling.Colours * tiling.Rounds),
      colourPhase_(tiling.Tiles.size(), 0),
      pending_(new OwnLine<int32_t>[size_t(tiles_) * size_t(tiling.Rounds)]),
      finished_(new OwnLine<int32_t>[size_t(phases_)]),
      taking_(new OwnLine<int32_t>[size_t(phases_)]),
      started_(new OwnLine<bool>[size_t(phases_)]),
      tilesIn_(size_t(phases_), 0) {
    for (int32_t t = 0; t < tiles_; ++t) neighbours_.push_back(Around(tiling, t));
    for (int32_t p = 0; p < phases_; ++p) {
        queues_.push_back(std::make_unique<Queue>(uint32_t(tiles_)));
        taking_[size_t(p)].Value.store(0);
    }
}

TileFlow::~TileFlow() = default;

void TileFlow::Begin(const int32_t* colourOrder) {
    for (int32_t p = 0; p < phases_; ++p) {
        const std::vector<int32_t>& tiles = tiling_.ByColour[size_t(colourOrder[p % tiling_.Colours])];
        for (int32_t t : tiles) colourPhase_[size_t(t)] = p % tiling_.Colours;
        tilesIn_[size_t(p)] = int32_t(tiles.size());
        queues_[size_t(p)]->Reset();
        finished_[size_t(p)].Value.store(0, std::memory_order_relaxed);
        started_[size_t(p)].Value.store(false, std::memory_order_relaxed);
    }
    // What a task waits for: in every round the neighbours of earlier
    // colours; after the first, also those of later colours (their task of
    // the round before) and the tile's own task of the round before.
    // Relaxed, as in Queue::Reset: the pool's start of the phase publishes
    // all of it.
    const int32_t rounds = tiling_.Rounds;
    for (int32_t t = 0; t < tiles_; ++t) {
        int32_t earlier = 0, later = 0;
        for (int32_t n : neighbours_[size_t(t)]) {
            earlier += colourPhase_[size_t(n)] < colourPhase_[size_t(t)];
            later += colourPhase_[size_t(n)] > colourPhase_[size_t(t)];
        }
        for (int32_t r = 0; r < rounds; ++r)
            pending_[size_t(r * tiles_ + t)].Value.store(r == 0 ? earlier : earlier + later + 1,
                                                         std::memory_order_relaxed);
        if (earlier == 0) queues_[size_t(PhaseOf(t))]->PushAlone(t);
    }
    closing_ = false;
    boundary_.store(phases_, std::memory_order_relaxed);
}

void TileFlow::Release(int32_t task) { queues_[size_t(PhaseOf(task))]->Push(task); }

int32_t TileFlow::Take() {
    for (int32_t p = 0; p < phases_; ++p) {
        Queue& q = *queues_[size_t(p)];
        if (q.Empty()) continue;
        // Raised before the boundary is read, and the closer reads it after
        // it moved the boundary: one of the two sees the other (both are
        // sequentially consistent), so no task starts beyond a boundary
        // the closer settled on.
        taking_[size_t(p)].Value.fetch_add(1);
        if (p >= boundary_.load()) {
            taking_[size_t(p)].Value.fetch_sub(1);
            return -1;
        }
        const int32_t task = q.Pop();
        // written once a phase, not at every take: the flag's line is read
        // by every taker
        if (task >= 0 && !started_[size_t(p)].Value.load()) started_[size_t(p)].Value.store(true);
        taking_[size_t(p)].Value.fetch_sub(1);
        if (task >= 0) return task;
    }
    return -1;
}

void TileFlow::Finish(int32_t task) {
    const int32_t t = TileOf(task), round = RoundOf(task), rounds = tiling_.Rounds;
    // the next task of each neighbour: this round's for a later colour,
    // the next round's for an earlier one
    for (int32_t n : neighbours_[size_t(t)]) {
        const int32_t next = round + (colourPhase_[size_t(n)] < colourPhase_[size_t(t)] ? 1 : 0);
        const int32_t waiting = next * tiles_ + n;
        if (next < rounds && pending_[size_t(waiting)].Value.fetch_sub(1) == 1) Release(waiting);
    }
    const int32_t again = task + tiles_;  // the tile's own next round
    if (round + 1 < rounds && pending_[size_t(again)].Value.fetch_sub(1) == 1) Release(again);
    finished_[size_t(PhaseOf(task))].Value.fetch_add(1);
    Changed();
}

bool TileFlow::DoneToBoundary() const {
    const int32_t boundary = boundary_.load();
    for (int32_t p = 0; p < boundary; ++p)
        if (finished_[size_t(p)].Value.load() != tilesIn_[size_t(p)]) return false;
    return true;
}

bool TileFlow::Done() const { return PhasesFinished() == phases_; }

int32_t TileFlow::PhasesFinished() const {
    int32_t p = 0;
    while (p < phases_ && finished_[size_t(p)].Value.load() == tilesIn_[size_t(p)]) ++p;
    return p;
}

int32_t TileFlow::HighestActivePhase() const {
    for (int32_t p = phases_ - 1; p >= 0; --p)
        if (started_[size_t(p)].Value.load() || taking_[size_t(p)].Value.load() > 0) return p;
    return -1;
}

void TileFlow::Close() {
    closing_ = true;
    int32_t boundary = std::min(std::max(PhasesFinished(), HighestActivePhase()) + 1, phases_);
    boundary_.store(boundary);
    for (int32_t active = HighestActivePhase() + 1; active > boundary; active = HighestActivePhase() + 1) {
        boundary = active;
        boundary_.store(boundary);
    }
    Changed();
}

void TileFlow::Reopen() {
    closing_ = false;
    boundary_.store(phases_);
}

void TileFlow::Changed() {
    changes_.fetch_add(1);
    if (sleepers_.load() > 0) changes_.notify_all();
}

void TileFlow::WaitForChange(uint64_t seen, bool mayYield) {
    if (SpinFor([&] { return changes_.load(std::memory_order_acquire) != seen; }, mayYield)) return;
    sleepers_.fetch_add(1);
    while (changes_.load() == seen) changes_.wait(seen);
    sleepers_.fetch_sub(1);
}

}  // namespace qv
