#pragma once
// One action step on a hand-made neighbourhood, with the random source in a
// chosen state: the fixture of the rule tests (rule_*_test.cpp).
//
// The acting biot sits in the middle of an otherwise empty 5 x 5 surface;
// a test places what it needs on the four cells around it. The tax table is
// all zero and no cell has any boost, so every energy a rule moves can be
// read off exactly. Every placed genome is zero but for its colour, so a
// living neighbour presents the word 0 to the actor, and the actor's own
// input is 0; the choosers below then make one choice score 32 and every
// other 16 or less, without a tie.
//
// The random state is chosen by the draws it will give (StateDrawing), and
// DrawsTaken tells how many the step took: the order and the bounds of the
// draws are part of every rule.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/action_context.h"
#include "sim/action_step.h"
#include "sim/genome_words.h"
#include "sim/random.h"
#include "sim/world.h"
#include "world_fixture.h"

namespace qv::test {

enum Direction : int { North = 0, East = 1, South = 2, West = 3 };

// Colours, 0x00BBGGRR, all inside the shell around grey (55 to 137 from it)
// so that a colour step never pushes them. Squared distances from Red:
inline constexpr uint32_t Red = 0x6464DCu;        // (220, 100, 100), 10032 from grey
inline constexpr uint32_t Red2 = 0x6464D6u;       // (214, 100, 100): 36, the same species
inline constexpr uint32_t Pink = 0x6464A0u;       // (160, 100, 100): 3600, related
inline constexpr uint32_t Green = 0x64DC64u;      // (100, 220, 100): 28800, an alien as far from grey as Red
inline constexpr uint32_t DeepGreen = 0x64E664u;  // (100, 230, 100): 31300, an alien farther from grey (11972)
inline constexpr uint32_t PaleBlue = 0xD76464u;   // (100, 100, 215): 27625, an alien nearer to grey (9137)
inline constexpr uint32_t RedToPink = 3600, RedToGreen = 28800;

inline constexpr uint32_t AllBits = 0xFFFFFFFFu;
inline constexpr uint32_t HalfBits = 0xFFFF0000u;  // scores 16 against a word of all or no bits

struct Pocket {
    std::unique_ptr<World> owned = MakeWorld(5, 5);
    World& w = *owned;
    const int32_t a = w.SlotAt(2, 2);
    const std::array<int32_t, 4> around = {w.SlotAt(2, 1), w.SlotAt(3, 2), w.SlotAt(2, 3), w.SlotAt(1, 2)};

    Pocket() {
        w.TaxTable.fill(0);
        w.D.NurseryBoostNow = 0;
        for (int32_t s = 0; s < w.SlotCount; ++s) w.BoostMap[size_t(s)] = 0;
    }
    int32_t At(Direction d) const { return around[size_t(d)]; }
    uint32_t* Genome() { return w.GenomeOf(a); }
    // The actor: a living biot of the given colour and energy, rate 15 (no
    // forced rest, hardly any mutation).
    void PlaceActor(uint32_t colour, uint32_t energy) { PlaceBiot(w, a, colour, energy); }
    void Place(Direction d, uint32_t colour, uint32_t energy) { PlaceBiot(w, At(d), colour, energy); }
    // The slot of the living biot of this colour, or -1.
    int32_t Holding(uint32_t colour) const {
        for (int32_t s = 0; s < w.SlotCount; ++s)
            if (w.Alive[size_t(s)] && w.GenomeOf(s)[GenomeWord::Colour] == colour) return s;
        return -1;
    }
};

// What a test stands on a cell around the actor: nothing; an alien
// (Green), kin (Red2) or a related biot (Pink), each with an energy of 500,
// below every level the senses tell apart; or an empty cell that keeps a
// colour. With the genome words zero, each presents the word 0.
enum Around { Empty, Alien, Kin, Related, EmptyKinColour, EmptyAlienColour, EmptyPinkColour };

inline void PlaceAround(Pocket& p, Direction d, Around what) {
    switch (what) {
        case Empty: break;
        case Alien: p.Place(d, Green, 500); break;
        case Kin: p.Place(d, Red2, 500); break;
        case Related: p.Place(d, Pink, 500); break;
        case EmptyKinColour: p.w.GenomeOf(p.At(d))[GenomeWord::Colour] = Red2; break;
        case EmptyAlienColour: p.w.GenomeOf(p.At(d))[GenomeWord::Colour] = Green; break;
        case EmptyPinkColour: p.w.GenomeOf(p.At(d))[GenomeWord::Colour] = Pink; break;
    }
}

// The weights of the five actions, word 16 + action.
inline uint32_t& Weight(uint32_t* g, int action) { return g[GenomeWord::WeightRest + action]; }

inline void WeighEveryChoiceHalf(uint32_t* g) {
    for (int action = ActRest; action <= ActShare; ++action) Weight(g, action) = HalfBits;
}

// The actor chooses action toward its only living neighbour: empty cells
// present all bits, living ones none.
inline void ChooseTowardOnlyLiving(Pocket& p, int action) {
    uint32_t* g = p.Genome();
    g[GenomeWord::NeighbourEmpty] = AllBits;
    WeighEveryChoiceHalf(g);
    Weight(g, action) = AllBits;
}

// The actor chooses action toward its only empty neighbour.
inline void ChooseTowardOnlyEmpty(Pocket& p, int action) {
    uint32_t* g = p.Genome();
    g[GenomeWord::NeighbourEmpty] = AllBits;
    WeighEveryChoiceHalf(g);
    Weight(g, action) = 0;
}

// The actor chooses action toward its only neighbour with an energy of 1024
// to 3071 (energy / 1024 of 1 or 2): only that one presents all bits.
inline void ChooseTowardMidEnergy(Pocket& p, int action) {
    uint32_t* g = p.Genome();
    g[GenomeWord::NeighbourEnergyMid] = AllBits;
    WeighEveryChoiceHalf(g);
    Weight(g, action) = 0;
}

// The actor rests: every neighbour presents no bits, and only Rest's weight
// disagrees with all of them.
inline void ChooseRest(Pocket& p) {
    uint32_t* g = p.Genome();
    WeighEveryChoiceHalf(g);
    Weight(g, ActRest) = AllBits;
}

// A draw below Below that is to give Value (Below 2 is a coin), or, with
// Value NonZero, anything but 0.
inline constexpr uint32_t NonZero = 0xFFFFFFFFu;
struct Wanted {
    uint32_t Below, Value;
};

// The first seeded state that pred accepts; pred gets a copy to draw from.
inline RandomState StateWhere(const std::function<bool(RandomState)>& pred) {
    RandomState r;
    for (uint32_t seed = 0; seed < 50000000u; ++seed) {
        Seed(r, seed);
        if (pred(r)) return r;
    }
    ADD_FAILURE() << "no seed gives the draws asked for";
    return r;
}

inline bool DrawsAre(RandomState r, const std::vector<Wanted>& draws) {
    for (const Wanted& d : draws) {
        const uint32_t value = Draw(r, d.Below);
        if (d.Value == NonZero ? value == 0 : value != d.Value) return false;
    }
    return true;
}

// A state whose next draws give the values asked for, in this order.
inline RandomState StateDrawing(const std::vector<Wanted>& draws) {
    return StateWhere([&](RandomState r) { return DrawsAre(r, draws); });
}

// How many numbers were drawn from `from` to reach `to` (-1: none of the
// first 200).
inline int DrawsTaken(RandomState from, const RandomState& to) {
    for (int n = 0; n <= 200; ++n) {
        if (from.Low == to.Low && from.High == to.High) return n;
        Next(from);
    }
    return -1;
}

// Every variant of the step this machine runs: the rule tables run on each.
inline std::vector<StepVariant> RunnableStepVariants() {
    std::vector<StepVariant> v;
    for (StepVariant s : AllStepVariants)
        if (StepVariantAvailable(s)) v.push_back(s);
    return v;
}

// What a table's case is called on a variant, for SCOPED_TRACE.
inline std::string Trace(const char* name, StepVariant v) { return std::string(name) + ", " + StepVariantName(v); }

// One action of the actor with variant v from the state start; returns the
// number of draws it took.
inline int Act(StepVariant v, Pocket& p, RandomState start) {
    RandomState rnd = start;
    ActBiotWith(v, p.w, rnd, p.a);
    return DrawsTaken(start, rnd);
}

}  // namespace qv::test
