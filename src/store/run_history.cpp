// The segments of a run's history, where a clock is served from, the
// budget, and the records a file holds them in.
#include "store/run_history.h"

#include <algorithm>

#include "store/byte_buffer.h"
#include "store/messages.h"

namespace qv {

namespace {

// Record payloads, little-endian:
//   Segment   id, parent, engine, threads, seed low, seed high, first clock,
//             1 and the seed number that gave the seed, or 0 and 0
//   Keyframe  segment, steps (two words), clock, raw bytes (two words), packed bytes
//   Reach     segment, steps (two words)
constexpr size_t SegmentPayloadBytes = 36;
// Segment 4, steps 8, clock 4 and raw bytes 8. The packed length is not stored: the packed bytes
// are whatever the payload holds after this head.
constexpr size_t KeyframeHeadBytes = 24;
constexpr size_t ReachPayloadBytes = 12;

void PutU64(ByteWriter& out, uint64_t v) {
    out.PutU32(uint32_t(v));
    out.PutU32(uint32_t(v >> 32));
}
uint64_t GetU64(ByteReader& in) {
    // The low word needs its own statement: the operands of | have no fixed order of evaluation,
    // so two reads in one expression could swap the halves.
    const uint64_t low = in.GetU32();
    return low | uint64_t(in.GetU32()) << 32;
}

// Messages count records from 1, so index 3 is "record 4".
std::string RecordName(size_t index) { return "record " + std::to_string(index + 1); }

}  // namespace

// Counts packed keyframe data alone, the measure FitBudget compares with its budget.
uint64_t Segment::Bytes() const {
    uint64_t bytes = 0;
    for (const Keyframe& k : Keyframes) bytes += k.PackedBytes();
    return bytes;
}

// The new segment has no keyframe yet, and until one is added Empty, RangeText and FileBytes pass
// over it. The returned id is what AddKeyframe and Reach take.
uint32_t RunHistory::BeginSegment(const EngineChoice& engine, RandomState seed, int64_t seedNumber, int32_t clock,
                                  uint32_t parent) {
    const std::lock_guard lock(mutex_);
    Segment s;
    s.Id = nextId_++;
    s.Parent = parent;
    s.Engine = engine;
    s.Seed = seed;
    s.SeedNumber = seedNumber;
    s.FirstClock = clock;
    segments_.push_back(std::move(s));
    return segments_.back().Id;
}

// Takes no lock itself: the caller holds mutex_, or owns a history no other thread sees, as
// FromScan does. The pointer lasts only until segments_ next grows.
Segment* RunHistory::FindLocked(uint32_t segment) {
    for (Segment& s : segments_)
        if (s.Id == segment) return &s;
    return nullptr;
}

// Keeps the keyframes in rising order of Steps with no step twice, which the binary search in
// Locate relies on. A keyframe for an unknown segment is dropped without a report.
void RunHistory::AddKeyframe(uint32_t segment, Keyframe keyframe) {
    const std::lock_guard lock(mutex_);
    Segment* s = FindLocked(segment);
    if (!s) return;
    // Raised before the duplicate test, so a keyframe that is dropped as a repeat still counts
    // towards how far the segment went.
    s->Reached = std::max(s->Reached, keyframe.Steps);
    const auto at = std::lower_bound(s->Keyframes.begin(), s->Keyframes.end(), keyframe.Steps,
                                     [](const Keyframe& k, uint64_t steps) { return k.Steps < steps; });
    if (at != s->Keyframes.end() && at->Steps == keyframe.Steps) return;  // that state is there already
    s->Keyframes.insert(at, std::move(keyframe));
}

void RunHistory::Reach(uint32_t segment, uint64_t steps) {
    const std::lock_guard lock(mutex_);
    if (Segment* s = FindLocked(segment)) s->Reached = std::max(s->Reached, steps);
}

// Hands out a copy, so the caller can go through it without the lock while a run adds more.
std::vector<Segment> RunHistory::Segments() const {
    const std::lock_guard lock(mutex_);
    return segments_;
}

std::optional<Segment> RunHistory::Find(uint32_t segment) const {
    const std::lock_guard lock(mutex_);
    for (const Segment& s : segments_)
        if (s.Id == segment) return s;
    return std::nullopt;
}

uint64_t RunHistory::Bytes() const {
    const std::lock_guard lock(mutex_);
    uint64_t bytes = 0;
    for (const Segment& s : segments_) bytes += s.Bytes();
    return bytes;
}

// Segments alone do not count: a history whose segments have no keyframes has no state to go back
// to, so it is empty.
bool RunHistory::Empty() const {
    const std::lock_guard lock(mutex_);
    return std::none_of(segments_.begin(), segments_.end(), [](const Segment& s) { return !s.Keyframes.empty(); });
}

// Finds the keyframe to start from and the number of steps to run on from it to reach clock.
// Without a line the first segment that holds the clock serves it; with one, only that segment and
// its ancestors are asked.
std::optional<HistoryPlace> RunHistory::Locate(int64_t clock, uint32_t line) const {
    const std::lock_guard lock(mutex_);
    const auto place = [clock](const Segment& s) {
        const uint64_t steps = uint64_t(clock - s.FirstClock);
        // With keyframes at 0, 500 and 1000 and 730 steps wanted, upper_bound stops at 1000, the
        // step back gives 500, and 230 steps remain.
        auto k = std::upper_bound(s.Keyframes.begin(), s.Keyframes.end(), steps,
                                  [](uint64_t v, const Keyframe& f) { return v < f.Steps; });
        --k;  // the first keyframe is at 0, at or before every step
        return HistoryPlace{s, *k, steps - k->Steps};
    };
    if (line == NoSegment) {
        for (const Segment& s : segments_)
            if (s.Holds(clock)) return place(s);
        return std::nullopt;
    }
    // Back along the line: a segment serves the clocks before the one at
    // which the next segment of the line left it.
    int64_t before = INT64_MAX;
    for (uint32_t id = line; id != NoSegment;) {
        const Segment* s = nullptr;
        for (const Segment& c : segments_)
            if (c.Id == id) s = &c;
        if (!s) break;
        if (s->Holds(clock) && clock < before) return place(*s);
        before = s->FirstClock;
        id = s->Parent;
    }
    return std::nullopt;
}

// Two segments give a text such as "clocks 0 to 5000, 3000 to 4000"; with no keyframes at all it
// is empty.
std::string RunHistory::RangeText() const {
    const std::lock_guard lock(mutex_);
    std::string text;
    for (const Segment& s : segments_) {
        if (s.Keyframes.empty()) continue;
        text += (text.empty() ? "clocks " : ", ") + std::to_string(s.FirstClock) + " to " + std::to_string(s.LastClock());
    }
    return text;
}

// Whether s is the segment line or one of its ancestors. The caller holds mutex_. With NoSegment
// as the line the answer is false for every segment.
bool RunHistory::OnLine(const Segment& s, uint32_t line) const {
    for (uint32_t id = line; id != NoSegment;) {
        if (id == s.Id) return true;
        const auto it = std::find_if(segments_.begin(), segments_.end(), [id](const Segment& c) { return c.Id == id; });
        if (it == segments_.end()) return false;
        id = it->Parent;
    }
    return false;
}

// Thins inner keyframes one at a time, and turns to whole branches only when no inner keyframe is
// left. The segments on the line of keep always retain their first and last keyframes, so the
// history can stay above the budget.
void RunHistory::FitBudget(uint64_t budget, uint32_t keep) {
    const std::lock_guard lock(mutex_);
    // Summed here because mutex_ is already held and Bytes() would take it again.
    const auto total = [this] {
        uint64_t bytes = 0;
        for (const Segment& s : segments_) bytes += s.Bytes();
        return bytes;
    };
    uint64_t bytes = total();
    // Ages count in time steps back from the newest clock any segment holds.
    int64_t newest = 0;
    for (const Segment& s : segments_) newest = std::max(newest, s.LastClock());
    while (bytes > budget) {
        Segment* victimSegment = nullptr;
        size_t victim = 0;
        double best = 0;
        for (Segment& s : segments_) {
            // Neither a segment's first keyframe nor its last (the run's
            // way back to its newest state) goes.
            for (size_t i = 1; i + 1 < s.Keyframes.size(); ++i) {
                const double gap = double(s.Keyframes[i + 1].Steps - s.Keyframes[i - 1].Steps);
                const double age = double(newest - (int64_t(s.FirstClock) + int64_t(s.Keyframes[i].Steps))) + 1.0;
                // The lowest score goes first: a small gap left behind, or a great age. With
                // keyframes at 0, 500, 1000 and 1500 and the newest clock at 1500, step 500 scores
                // 1000 / 1001 and step 1000 scores 1000 / 501, so 500 goes. Old stretches thus
                // become sparser than recent ones.
                const double score = gap / age;
                if (!victimSegment || score < best) {
                    victimSegment = &s;
                    victim = i;
                    best = score;
                }
            }
        }
        if (victimSegment) {
            // The size must be taken off before the erase, while the index still names the victim.
            bytes -= victimSegment->Keyframes[victim].PackedBytes();
            victimSegment->Keyframes.erase(victimSegment->Keyframes.begin() + std::ptrdiff_t(victim));
            continue;
        }
        // Only first and last keyframes left: the oldest branch off the
        // kept line goes whole, together with the branches off it.
        const auto branch = std::find_if(segments_.begin(), segments_.end(),
                                         [&](const Segment& s) { return !OnLine(s, keep) && !s.Keyframes.empty(); });
        if (branch == segments_.end()) break;
        bytes -= branch->Bytes();
        // The segment's entry stays without keyframes, so parent links through it still resolve
        // when OnLine and Locate walk back.
        branch->Keyframes.clear();
        branch->Reached = 0;
    }
}

// Nine words, 36 bytes, in the order FromScan reads them back; a change here must be made there
// and in SegmentPayloadBytes too.
std::vector<uint8_t> RunHistory::SegmentPayload(const Segment& s) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.PutU32(s.Id);
    out.PutU32(s.Parent);
    out.PutU32(uint32_t(s.Engine.Kind));
    out.PutU32(uint32_t(s.Engine.Threads));
    out.PutU32(s.Seed.Low);
    out.PutU32(s.Seed.High);
    out.PutI32(s.FirstClock);
    // The flag tells seed number 0 from an unknown one, which is negative in memory and reads back
    // as -1.
    out.PutU32(s.SeedNumber >= 0 ? 1 : 0);
    out.PutU32(s.SeedNumber >= 0 ? uint32_t(s.SeedNumber) : 0);
    return bytes;
}

std::vector<uint8_t> RunHistory::KeyframePayload(uint32_t segment, const Keyframe& k) {
    std::vector<uint8_t> bytes;
    bytes.reserve(KeyframeHeadBytes + k.PackedBytes());
    ByteWriter out(bytes);
    out.PutU32(segment);
    PutU64(out, k.Steps);
    out.PutI32(k.Clock);
    PutU64(out, k.RawBytes);
    if (k.Packed) out.PutBytes(*k.Packed);
    return bytes;
}

std::vector<uint8_t> RunHistory::ReachPayload(uint32_t segment, uint64_t steps) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.PutU32(segment);
    PutU64(out, steps);
    return bytes;
}

// Each segment's own record goes before its keyframes, since FromScan accepts an id only after the
// record that begins it. The closing Reach record keeps the steps run after the last keyframe.
std::vector<uint8_t> RunHistory::FileBytes() const {
    const std::lock_guard lock(mutex_);
    std::vector<uint8_t> bytes = HistoryHeader();
    for (const Segment& s : segments_) {
        if (s.Keyframes.empty()) continue;
        AppendRecord(bytes, RecordKind::Segment, SegmentPayload(s));
        for (const Keyframe& k : s.Keyframes) AppendRecord(bytes, RecordKind::Keyframe, KeyframePayload(s.Id, k));
        AppendRecord(bytes, RecordKind::Reach, ReachPayload(s.Id, s.Reached));
    }
    return bytes;
}

// Everything is built in a local history and moved over at the end, so a record that fails leaves
// the caller's history as it was.
StoreResult RunHistory::FromScan(const HistoryScan& scan, RunHistory& history) {
    StoreResult result;
    RunHistory built;
    for (size_t i = 0; i < scan.Records.size(); ++i) {
        const HistoryRecord& r = scan.Records[i];
        ByteReader in(r.Payload);
        const auto wrongLength = [&] {
            return result.Fail(MsgInvalidHistory, RecordName(i) + ": a payload of " + std::to_string(r.Payload.size()) +
                                                      " bytes does not fit its kind");
        };
        if (r.Kind == RecordKind::Segment) {
            if (r.Payload.size() != SegmentPayloadBytes) return wrongLength();
            Segment s;
            s.Id = in.GetU32();
            s.Parent = in.GetU32();
            const uint32_t engine = in.GetU32();
            if (engine > uint32_t(Engine::Tiled))
                return result.Fail(MsgInvalidHistory, RecordName(i) + ": unknown engine " + std::to_string(engine));
            // Limited to 4096 before the cast, so a huge word cannot turn negative, and a stored 0
            // becomes 1 thread.
            s.Engine = {Engine(engine), std::max(1, int(std::min<uint32_t>(in.GetU32(), 4096)))};
            s.Seed.Low = in.GetU32();
            s.Seed.High = in.GetU32();
            s.FirstClock = in.GetI32();
            const bool seedKnown = in.GetU32() != 0;
            const uint32_t seedNumber = in.GetU32();
            s.SeedNumber = seedKnown ? int64_t(seedNumber) : -1;
            // Ids must be unique because FindLocked returns the first match, and NoSegment is
            // refused because it marks the end of a line.
            if (s.Id == NoSegment || built.FindLocked(s.Id))
                return result.Fail(MsgInvalidHistory, RecordName(i) + ": segment " + std::to_string(s.Id) + " again");
            // Kept above the ids read, so that a segment begun later on this history does not take
            // one of them.
            built.nextId_ = std::max(built.nextId_, s.Id + 1);
            built.segments_.push_back(std::move(s));
            continue;
        }
        const size_t least = r.Kind == RecordKind::Keyframe ? KeyframeHeadBytes : ReachPayloadBytes;
        // A keyframe may be longer than its head, as its packed bytes follow; a Reach record must
        // fit exactly.
        if (r.Payload.size() < least || (r.Kind == RecordKind::Reach && r.Payload.size() != least)) return wrongLength();
        const uint32_t id = in.GetU32();
        Segment* s = built.FindLocked(id);
        if (!s)
            return result.Fail(MsgInvalidHistory, RecordName(i) + ": names segment " + std::to_string(id) +
                                                      ", which no record before it begins");
        const uint64_t steps = GetU64(in);
        if (r.Kind == RecordKind::Reach) {
            s->Reached = std::max(s->Reached, steps);
            continue;
        }
        Keyframe k;
        k.Steps = steps;
        k.Clock = in.GetI32();
        k.RawBytes = GetU64(in);
        // Step 0 must be the first keyframe and only the first, which lets Locate step back
        // without a test. The clock must agree as well: with a first clock of 100, step 500 has to
        // carry clock 600.
        if (s->Keyframes.empty() != (steps == 0) || int64_t(k.Clock) != int64_t(s->FirstClock) + int64_t(steps))
            return result.Fail(MsgInvalidHistory, RecordName(i) + ": a keyframe out of its segment's order");
        k.Packed = std::make_shared<const std::vector<uint8_t>>(in.Rest().begin(), in.Rest().end());
        s->Reached = std::max(s->Reached, steps);
        // A keyframe at or before the last one's step is passed over without failing the file, so
        // the steps stay strictly rising.
        if (s->Keyframes.empty() || s->Keyframes.back().Steps < steps) s->Keyframes.push_back(std::move(k));
    }
    {
        // Only the target needs the lock, as no other thread can see the local history.
        const std::lock_guard lock(history.mutex_);
        history.segments_ = std::move(built.segments_);
        history.nextId_ = built.nextId_;
    }
    return result;
}

}  // namespace qv
