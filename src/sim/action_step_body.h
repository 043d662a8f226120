#pragma once
// One action step and the pick loop, written once over the primitives of
// an instruction set (Isa: ScalarStep in step_scalar.h, the reference;
// Sse4Step and Avx2Step in step_sse4.h and step_avx2.h):
//   Isa::Batch               what the primitives prepare once per batch
//   Isa::NeighboursOf        the four neighbours' slots
//   Isa::SenseNeighbours     the words, distances and kinds of the four
//                            neighbours (Isa::Sensed)
//   Isa::OwnLevelInput       the level input of the own energy or hormone
//   Isa::DirectedMisses      the sixteen directed scores, as misses
//   Isa::FewestMisses, Isa::ChoicesWith, Isa::NthSetBit   the minimum
//                            search, its ties and the one drawn among them
//   Isa::AgreementOf         the bits all four neighbours agree on
// Death by age, the senses and the choice, then rest, move, fight or
// share and the closing. Every sense switches a genome word into an input
// word by exclusive or; every possible action is scored by how many bits
// agree with its weights. Every variant makes exactly the same draws and
// writes exactly the same values; only the instructions differ.
// (Internal linkage: see step_common.h.)
#include <algorithm>
#include <array>
#include <cstdint>

#include "sim/action_context.h"
#include "sim/action_fight.h"
#include "sim/action_moves.h"
#include "sim/action_share.h"
#include "sim/action_step.h"
#include "sim/step_common.h"
#include "sim/tile_events.h"
#include "sim/tile_footprint.h"
#include "sim/tiling.h"
#include "sim/world.h"

namespace qv {
namespace {

// What a batch of picks works with: the random source every draw comes
// from, the drift exponent its mutations carry, and the values that stay
// fixed while the clock does not move.
template <class Isa>
struct StepInputs {
    RandomState& Rnd;
    uint32_t& SpvrNow;
    AgeTest Age;
    typename Isa::Batch Prepared;
    StepInputs(const World& w, StepStream s) : Rnd(s.Rnd), SpvrNow(s.SpvrNow), Age(w), Prepared(w) {}
};

// Scores the 17 choices and returns the best; ties are broken by a draw of
// the position among the indices that reach the best score, in index order.
// The scores are counted as misses against the complemented input (32 less
// the score), so the best choice is the one with the fewest.
template <class Isa>
inline int32_t Choose(const uint32_t* G, uint32_t ownInput, const uint32_t* words, RandomState& rnd) {
    const uint32_t flipped = ~ownInput;
    const uint32_t restMisses = BitCount(flipped ^ G[GenomeWord::WeightRest]);
    const auto misses = Isa::DirectedMisses(G, flipped, words);  // choices 1 to 16
    const uint32_t fewest = std::min(Isa::FewestMisses(misses), restMisses);
    // bit k of the mask: choice k reaches the best score
    const uint32_t reaching = (Isa::ChoicesWith(misses, fewest) << 1) | uint32_t(restMisses == fewest);
    const uint32_t ties = BitCount(reaching);
    return int32_t(Isa::NthSetBit(reaching, DrawIf(rnd, ties > 1, ties)));
}

// The neighbourhood context: selectors pick context inputs by the counts,
// then bits all four neighbours agree on override the own bit.
template <class Isa>
inline uint32_t MixContext(const uint32_t* G, uint32_t in, const typename Isa::Sensed& s) {
    const uint32_t c = s.ContextNumber();
    in ^= G[GenomeWord::ContextInput1] & MaskOfBit0(G[GenomeWord::ContextSelect12] >> c);
    in ^= G[GenomeWord::ContextInput2] & MaskOfBit0(G[GenomeWord::ContextSelect12] >> (c + 16));
    in ^= G[GenomeWord::ContextInput3] & MaskOfBit0(G[GenomeWord::ContextSelect34] >> c);
    in ^= G[GenomeWord::ContextInput4] & MaskOfBit0(G[GenomeWord::ContextSelect34] >> (c + 16));
    const Agreement agree = Isa::AgreementOf(s.Words);
    in = (in & agree.Any) | agree.All;
    return in ^ G[GenomeWord::ContextModifier];
}

template <class Isa, bool Hormones, bool Genders>
inline uint32_t OwnInputWord(const SlotRecord& own, const uint32_t* G, uint32_t ownGender, bool pregnant) {
    uint32_t in = Isa::OwnLevelInput(own.Energy(), G + GenomeWord::OwnEnergyMid);
    if (Hormones) in ^= Isa::OwnLevelInput(own.Hormone(), G + GenomeWord::OwnHormoneMid);
    if (Genders && ownGender == 0) in ^= G[GenomeWord::OwnFemale];
    in ^= G[GenomeWord::OwnPregnant] & MaskOfBit0(uint32_t(pregnant));
    return in;
}

// Hormones and Genders stand for the parameters HormoneOn and GenderOn, so
// that each combination gets a step without their tests.
template <class Isa, bool Hormones, bool Genders>
[[gnu::always_inline]] inline void Act(World& w, const StepInputs<Isa>& in, int32_t a) {
    const SlotRecord own = w.RecordOf(a);
    if (in.Age.TooOld(own.BirthStamp())) {
        own.Alive() = 0;  // the event code stays; no tax is paid
        return;
    }
    RandomState& rnd = in.Rnd;
    uint32_t* const G = own.Genome();
    const uint32_t W0 = G[GenomeWord::Control];
    const uint32_t ownGender = (W0 >> ControlField::Gender.Shift) & ControlField::Gender.Low;
    const bool pregnant = own.Pregnancy() != 0;
    const typename Isa::Slots nb = Isa::NeighboursOf(w, in.Prepared, a);
    const bool contextActive =
        w.P.ContextGenetic ? ((W0 >> ControlField::Context.Shift) & ControlField::Context.Low) : w.P.ContextDefault;
    const bool bcomActive =
        w.P.BcomGenetic ? ((W0 >> ControlField::Bcom.Shift) & ControlField::Bcom.Low) : w.P.BcomDefault;
    uint32_t ownInput = OwnInputWord<Isa, Hormones, Genders>(own, G, ownGender, pregnant);
    const typename Isa::Sensed sensed =
        Isa::template SenseNeighbours<Hormones, Genders>(w, in.Prepared, G, a, ownGender, bcomActive, nb);
    if (contextActive) ownInput = MixContext<Isa>(G, ownInput, sensed);

    int32_t k = Choose<Isa>(G, ownInput, sensed.Words, rnd);
    const uint32_t rate = own.MutationRate();
    // Low mutation rates force frequent rests: rate 0 rests one action in two.
    const bool restDrawn = rate < 5;
    const bool forcedRest = restDrawn & (DrawIf(rnd, restDrawn, restDrawn ? rate + 2 : 1) == 0);
    k &= int32_t(MaskOfBit0(uint32_t(!forcedRest)));  // k = 0 for a forced rest
    const int32_t action = k == 0 ? ActRest : ((k - 1) & 3) + 1;
    const int32_t direction = k == 0 ? 0 : (k - 1) >> 2;  // north for Rest
    const uint32_t decisionWord = action == ActRest ? ownInput : ownInput ^ sensed.Words[direction];

    uint32_t newOutputFlag = 0;
    if (bcomActive) {
        const uint32_t p = BitCount(decisionWord ^ G[GenomeWord::OutputFlagWeight]);
        newOutputFlag = DrawIf(rnd, p == 16, 2) | uint32_t(p > 16);  // a coin when p is 16
    }
    WriteEvent(w, a, uint32_t(action));

    // Accounting: the working energy and hormone, income and hormone dynamics.
    Working x;
    x.OwnEnergy = int32_t(own.Energy());
    if (Hormones) x.OwnHormone = HormoneDynamics(int32_t(own.Hormone()), W0, decisionWord, G[GenomeWord::HormoneWeight]);
    const int32_t income = WrapAdd(own.BoostMap(), w.D.NurseryBoostNow);
    if (action == ActRest) {
        // the clamp comes after the rest gain and the income together
        x.OwnEnergy = ClampLevel(WrapAdd(WrapAdd(x.OwnEnergy, w.P.RestGain), income));
        x.OwnEnergy = Taxed(w, x.OwnEnergy);
        CloseRest(w, a, x, Hormones);
        return;
    }
    const int32_t target = nb.Cell[direction];
    const int32_t moveCell = action == ActAvoid ? nb.Cell[Opposite(direction)] : target;
    const SlotRecord moved = w.RecordOf(moveCell);
    x.OtherEnergy = int32_t(moved.Energy());
    x.OtherHormone = int32_t(moved.Hormone());
    x.OwnEnergy = ClampLevel(WrapAdd(x.OwnEnergy, income));
    x.OtherAlive = moved.Alive() != 0;

    if (action == ActSwap || action == ActAvoid) {
        SwapOrAvoid(w, a, moveCell, int32_t(BitCount(sensed.AlienMask())), pregnant, newOutputFlag, x);
    } else {
        // Fight and Share run on a record of the step's values; the closing
        // takes their energies and the target's state back.
        StepContext s{w,
                      rnd,
                      in.SpvrNow,
                      a,
                      G,
                      nb.Cell[Opposite(direction)],
                      target,
                      sensed.Distance[direction],
                      newOutputFlag,
                      sensed.RelatedMask() | (sensed.AlienMask() << 4),
                      x.OwnEnergy,
                      x.OtherEnergy,
                      x.OtherHormone,
                      x.OtherAlive};
        if (action == ActFight)
            FightPath(s);
        else
            SharePath(s);
        x.OwnEnergy = s.OwnEnergy;
        x.OtherEnergy = s.OtherEnergy;
        x.OtherHormone = s.OtherHormone;
        x.OtherAlive = s.OtherAlive;
    }
    Closing(w, action, a, moveCell, x, Hormones);
}

// Calls run.template operator()<Hormones, Genders>() with the parameters'
// HormoneOn and GenderOn.
template <class Run>
inline void WithSwitches(const World& w, Run&& run) {
    if (w.P.HormoneOn)
        w.P.GenderOn ? run.template operator()<true, true>() : run.template operator()<true, false>();
    else
        w.P.GenderOn ? run.template operator()<false, true>() : run.template operator()<false, false>();
}

// One action, for callers outside the pick loop.
template <class Isa, bool Hormones, bool Genders>
[[gnu::noinline]] void ActOnce(World& w, StepStream s, int32_t a) {
    Act<Isa, Hormones, Genders>(w, StepInputs<Isa>(w, s), a);
}

template <class Isa>
inline void ActOnceOver(World& w, StepStream s, int32_t a) {
    WithSwitches(w, [&]<bool Hormones, bool Genders>() { ActOnce<Isa, Hormones, Genders>(w, s, a); });
}

// How many of the next pick's possible draws have their memory asked for
// ahead of it.
inline constexpr int LookAheadDraws = 3;

// Makes count picks: uniform draws over the slots, spare slots (row part
// Rows or more) drawn again so that every real cell has the same chance;
// the biot of a living cell drawn acts.
template <class Isa, bool Hormones, bool Genders>
[[gnu::noinline]] void MakePicks(World& w, StepStream s, uint32_t count) {
    const uint32_t slots = uint32_t(w.SlotCount), rowMask = uint32_t(w.RowMask), rows = uint32_t(w.Rows);
    const size_t stride = size_t(w.Stride);
    const StepInputs<Isa> in(w, s);
    const FixedDraw drawSlot(slots);
    static constexpr std::array<RandomJump, LookAheadDraws> Ahead = [] {
        std::array<RandomJump, LookAheadDraws> jumps{};
        for (int k = 0; k < LookAheadDraws; ++k) jumps[size_t(k)] = RandomJump::Steps(k + 1);
        return jumps;
    }();
    RandomState& rnd = s.Rnd;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a;
        do {
            a = drawSlot(rnd);
        } while ((a & rowMask) >= rows);
        // The memory of this pick is asked for at once, and so is that of the
        // next pick for each of the first few draws it may land on (this
        // pick drawing nothing more, once or twice): the draws are known
        // before they are made, and the memory then arrives while this pick
        // is worked out.
        w.PrefetchNeighbourhood(a, stride);
        for (const RandomJump& jump : Ahead) w.PrefetchNeighbourhood(drawSlot.Below(jump.NextOf(rnd)), stride);
        if (w.Alive[a] != 0) Act<Isa, Hormones, Genders>(w, in, int32_t(a));
    }
}

template <class Isa>
inline void MakePicksOver(World& w, StepStream s, uint32_t count) {
    if (!w.HasSurface()) return;
    WithSwitches(w, [&]<bool Hormones, bool Genders>() { MakePicks<Isa, Hormones, Genders>(w, s, count); });
}

// Whether a cell of a tile, at column and row counted from the tile's
// corner, lies within two cells of its edge: only such a pick may write a
// cell outside the tile, or a cell on its edge that another tile may write.
inline bool NearTileEdge(uint32_t column, uint32_t row, uint32_t columns, uint32_t rows) {
    return column < 2 || row < 2 || column + 2 >= columns || row + 2 >= rows;
}

// No event code: what a cell holds while a pick near the tile's edge runs,
// so that every write of that pick shows, even of the code it had.
inline constexpr uint32_t NoEventCode = ~uint32_t(0);

// One action near the edge of tile t, with its writes of event codes
// recorded at time now (tile_events.h): the action's cell and its four
// neighbours are cleared to NoEventCode first; a cell written outside the
// tile gets its code back and the write is held in the tile's events, a
// cell written inside has its time kept. (The cells differ on every
// tiled surface but one two rows high, where north and south are one
// cell: it is then recorded twice, the same way.)
template <class Isa, bool Hormones, bool Genders>
inline void ActNearEdge(World& w, const StepInputs<Isa>& in, const Tile& t, TileEvents& events, EventTime now,
                        int32_t a) {
    const int32_t cells[5] = {a, Neighbour(w, a, 0), Neighbour(w, a, 1), Neighbour(w, a, 2), Neighbour(w, a, 3)};
    uint32_t before[5], after[5];
    for (int k = 0; k < 5; ++k) before[k] = w.EventCode[size_t(cells[k])];
    for (int k = 0; k < 5; ++k) w.EventCode[size_t(cells[k])] = NoEventCode;
    Act<Isa, Hormones, Genders>(w, in, a);
    for (int k = 0; k < 5; ++k) after[k] = w.EventCode[size_t(cells[k])];
    for (int k = 0; k < 5; ++k) {
        const size_t c = size_t(cells[k]);
        const bool inside = uint32_t((cells[k] >> w.RowShift) - t.Column) < uint32_t(t.Columns) &&
                            uint32_t((cells[k] & w.RowMask) - t.Row) < uint32_t(t.Rows);
        if (after[k] == NoEventCode) {
            w.EventCode[c] = before[k];
        } else if (inside) {
            events.OwnTimes[c] = now;
        } else {
            w.EventCode[c] = before[k];
            events.Foreign[events.ForeignCount++] = ForeignEvent{cells[k], after[k], now};
        }
    }
}

// Makes count picks within tile t: one draw below its cell count, taken
// column by column (every cell of the tile is real, so nothing is drawn
// again); the biot of a living cell drawn acts. With s.Events, pick i is
// at time (FirstPick + i) * Tick of the step (i / count without a Tick)
// and the writes of event codes go there (tile_events.h). With s.Next,
// every pick asks for a few of its lines.
template <class Isa, bool Hormones, bool Genders>
[[gnu::noinline]] void MakeTilePicks(World& w, StepStream s, const Tile& t, uint32_t count) {
    const uint32_t cells = uint32_t(t.Cells()), tileRows = uint32_t(t.Rows);
    const uint32_t corner = uint32_t(w.SlotAt(t.Column, t.Row)), rowShift = uint32_t(w.RowShift);
    const StepInputs<Isa> in(w, s);
    const FixedDraw drawCell(cells);
    RandomState& rnd = s.Rnd;
    TileEvents* const events = s.Events;
    // a copy of its own: the cursor stays in registers, never written
    // through the pointers the step writes the surface with
    TileFootprint next = s.Next ? *s.Next : TileFootprint();
    if (events) events->Area = t;
    ActiveTileEvents = events;
    // (first + i) * tick stays below 2^32 and grows with i: the fraction
    // of the step
    const uint32_t tick = events && events->Tick ? events->Tick : count > 0 ? ~uint32_t(0) / count : 0;
    const uint32_t start = events ? events->FirstPick * tick : 0;
    for (uint32_t i = 0; i < count; ++i) {
        next.Ask();
        const uint32_t k = drawCell(rnd);
        const uint32_t column = k / tileRows;
        const uint32_t a = corner + (column << rowShift) + (k - column * tileRows);
        if (w.Alive[a] == 0) continue;
        if (events) events->Now = events->StepBase | (start + i * tick);
        Act<Isa, Hormones, Genders>(w, in, int32_t(a));
    }
    ActiveTileEvents = nullptr;
}

template <class Isa>
inline void MakeTilePicksOver(World& w, StepStream s, const Tile& t, uint32_t count) {
    if (!w.HasSurface() || t.Cells() <= 0) return;
    WithSwitches(w, [&]<bool Hormones, bool Genders>() { MakeTilePicks<Isa, Hormones, Genders>(w, s, t, count); });
}

}  // namespace
}  // namespace qv
