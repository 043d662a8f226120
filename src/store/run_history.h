#pragma once
// A run's history: a list of segments. A segment is one run between a
// start and a stop (or a change made while it ran): a pure function of
// its first keyframe, its seed and its engine. It holds that keyframe,
// keyframes inside it at some spacing, and how far it is known to have
// gone. Any clock it reached is restored by replaying from the nearest
// keyframe at or before it (history_replay.h).
//
// Safe to use from several threads: the recorder adds keyframes on its
// own thread while the window reads the segments.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/engine_choice.h"
#include "sim/random.h"
#include "sim/scheduler.h"
#include "store/history_file.h"
#include "store/store_result.h"

namespace qv {

inline constexpr uint32_t NoSegment = 0xFFFFFFFFu;

struct Keyframe {
    uint64_t Steps = 0;  // time steps since the segment began
    int32_t Clock = 0;
    uint64_t RawBytes = 0;  // the run state's bytes before packing
    std::shared_ptr<const std::vector<uint8_t>> Packed;
    uint64_t PackedBytes() const { return Packed ? Packed->size() : 0; }
};

struct Segment {
    uint32_t Id = 0;
    uint32_t Parent = NoSegment;  // a branch: the segment it left
    EngineChoice Engine;
    RandomState Seed;  // the worker's random state at its first pick
    int64_t SeedNumber = -1;  // the seed that gave it, when one was given; else -1
    int32_t FirstClock = 0;
    uint64_t Reached = 0;  // time steps it is known to have made
    std::vector<Keyframe> Keyframes;  // by Steps, the first at 0

    int64_t LastClock() const { return int64_t(FirstClock) + int64_t(Reached); }
    bool Holds(int64_t clock) const { return !Keyframes.empty() && clock >= FirstClock && clock <= LastClock(); }
    uint64_t Bytes() const;
};

// Where a clock is served from: the segment, its keyframe at or before
// the clock and the steps from that keyframe to the clock.
struct HistoryPlace {
    Segment Of;
    Keyframe From;
    uint64_t StepsToGo = 0;
};

class RunHistory {
public:
    // A new segment starting at clock; its first keyframe follows.
    uint32_t BeginSegment(const EngineChoice& engine, RandomState seed, int64_t seedNumber, int32_t clock,
                          uint32_t parent = NoSegment);
    // A keyframe of segment, which also counts as reached.
    void AddKeyframe(uint32_t segment, Keyframe keyframe);
    // The run of segment has made steps time steps.
    void Reach(uint32_t segment, uint64_t steps);

    std::vector<Segment> Segments() const;
    std::optional<Segment> Find(uint32_t segment) const;
    uint64_t Bytes() const;
    bool Empty() const;

    // The first segment holding clock, and its keyframe at or before it;
    // among the segments of branches, only those on the line that ends in
    // segment `line` when one is given (the later ones left aside).
    std::optional<HistoryPlace> Locate(int64_t clock, uint32_t line = NoSegment) const;
    // "clocks 100 to 160, 200 to 260": what the history holds (empty when
    // it holds no keyframe).
    std::string RangeText() const;

    // Keyframes are dropped until the history fits budget bytes: the
    // oldest where keyframes lie closest for their age first, so that the
    // spacing grows with age and every clock stays reachable; a segment's
    // first keyframe stays, except that of a branch off the line that ends
    // in keep, whose whole segment then goes, the oldest first.
    void FitBudget(uint64_t budget, uint32_t keep);

    // The records that make up the history, in file order, and the whole
    // file (header first).
    std::vector<uint8_t> FileBytes() const;
    // Builds the history from a file's records; a record that does not fit
    // (a keyframe of an unknown segment, a payload of the wrong length)
    // fails with "Invalid History File" naming it.
    static StoreResult FromScan(const HistoryScan& scan, RunHistory& history);

    // The payloads of the three kinds of record.
    static std::vector<uint8_t> SegmentPayload(const Segment& s);
    static std::vector<uint8_t> KeyframePayload(uint32_t segment, const Keyframe& k);
    static std::vector<uint8_t> ReachPayload(uint32_t segment, uint64_t steps);

private:
    Segment* FindLocked(uint32_t segment);
    bool OnLine(const Segment& s, uint32_t line) const;

    mutable std::mutex mutex_;
    std::vector<Segment> segments_;
    uint32_t nextId_ = 0;
};

}  // namespace qv
