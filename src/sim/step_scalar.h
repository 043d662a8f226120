#pragma once
// The primitives of the action step in plain C++, one neighbour and one
// score at a time: the reference the vector variants are compared with,
// and the step of processors without SSE4. (Internal linkage: see
// step_common.h.)
#include <algorithm>
#include <array>
#include <cstdint>

#include "sim/colour.h"
#include "sim/step_common.h"
#include "sim/world.h"

namespace qv {
namespace {

struct ScalarStep {
    // Nothing of the geometry or the limits is prepared per batch.
    struct Batch {
        explicit Batch(const World&) {}
    };

    // The four neighbours of a slot: north, east, south and west.
    struct Slots {
        int32_t Cell[4];
    };

    static Slots NeighboursOf(const World& w, const Batch&, int32_t a) {
        Slots nb;
        for (int32_t d = 0; d < 4; ++d) nb.Cell[d] = Neighbour(w, a, d);
        return nb;
    }

    // What the four senses found: the words each neighbour switches into
    // the decision, the colour distances, and which neighbours are of the
    // own species, related or alien (bit d for neighbour d; empty cells
    // are none).
    struct Sensed {
        uint32_t Words[4];
        uint32_t Distance[4];
        uint32_t Same = 0, Related = 0, Alien = 0;
        uint32_t ContextNumber() const { return ContextByMasks[Same | (Alien << 4)]; }
        uint32_t AlienMask() const { return Alien; }
        uint32_t RelatedMask() const { return Related; }
    };

    // The word a neighbour n at colour distance d switches into the
    // decision; bit marks n in the kind masks.
    template <bool Hormones, bool Genders>
    static uint32_t Sense(const World& w, const uint32_t* G, int32_t a, uint32_t ownGender, bool bcomActive,
                          int32_t n, uint32_t d, uint32_t bit, Sensed& s) {
        if (w.Alive[size_t(n)] == 0) return G[GenomeWord::NeighbourEmpty];
        uint32_t word = LevelInput(w.Energy[size_t(n)], G[GenomeWord::NeighbourEnergyMid], G[GenomeWord::NeighbourEnergyHigh]);
        if (w.Pregnancy[size_t(n)] != 0) word ^= G[GenomeWord::NeighbourPregnant];
        const uint32_t* other = w.GenomeOf(n);
        if (d < w.P.SpeciesRadiusSq) {
            if (Hormones) word ^= LevelInput(w.Hormone[size_t(n)], G[GenomeWord::KinHormoneMid], G[GenomeWord::KinHormoneHigh]);
            if (Genders) {
                const uint32_t partnerGender =
                    (other[GenomeWord::Control] >> ControlField::Gender.Shift) & ControlField::Gender.Low;
                if (partnerGender != ownGender)
                    word ^= ownGender == 1 ? G[GenomeWord::OtherGenderOwnMale] : G[GenomeWord::OtherGenderOwnFemale];
            }
            if (bcomActive && (w.OutputFlag[size_t(n)] & 1u)) word ^= G[GenomeWord::KinOutputFlag];
            s.Same |= bit;
            return word;
        }
        word ^= G[GenomeWord::OtherSpecies];
        if (NotAlienAt(w.P.FightLimitSq, w.P.FarAliensRelated, w.P.FarAlienSq, d)) {
            word ^= G[GenomeWord::Related];
            s.Related |= bit;
            return word;
        }
        s.Alien |= bit;
        if (w.P.AlienRules) {
            if (Hormones && w.P.HDiffOn) {
                const int32_t gap = int32_t(w.Hormone[size_t(n)]) - int32_t(w.Hormone[size_t(a)]);
                if ((gap < 0 ? -int64_t(gap) : int64_t(gap)) > int64_t(w.D.HDiff)) word ^= G[GenomeWord::AlienHormoneGap];
            }
            if (w.P.CentralOuter) {
                if (GreyDistanceSq(other[GenomeWord::Colour]) - GreyDistanceSq(G[GenomeWord::Colour]) > 0)
                    word ^= G[GenomeWord::AlienCentral];
            } else if (w.P.CentralInner) {
                if (GreyDistanceSq(other[GenomeWord::Colour]) - GreyDistanceSq(G[GenomeWord::Colour]) < 0)
                    word ^= G[GenomeWord::AlienCentral];
            }
        }
        return word;
    }

    // Senses the four neighbours nb of the biot in slot a (genome G).
    template <bool Hormones, bool Genders>
    static Sensed SenseNeighbours(const World& w, const Batch&, const uint32_t* G, int32_t a, uint32_t ownGender,
                                  bool bcomActive, const Slots& nb) {
        Sensed s{};
        for (int32_t d = 0; d < 4; ++d) {
            s.Distance[d] = ColourWordDistance(G[GenomeWord::Colour], w.GenomeOf(nb.Cell[d])[GenomeWord::Colour]);
            s.Words[d] = Sense<Hormones, Genders>(w, G, a, ownGender, bcomActive, nb.Cell[d], s.Distance[d], 1u << d, s);
        }
        return s;
    }

    // The level input of the biot's own energy or hormone, from the two
    // genome words at words.
    static uint32_t OwnLevelInput(uint32_t level, const uint32_t* words) { return LevelInput(level, words[0], words[1]); }

    // The sixteen directed misses pop(flipped ^ words[d] ^ G[WeightSwap + j]),
    // choice 4d + j + 1 at index 4d + j.
    using Misses = std::array<uint8_t, 16>;
    static Misses DirectedMisses(const uint32_t* G, uint32_t flipped, const uint32_t* words) {
        Misses misses;
        for (int d = 0; d < 4; ++d) {
            const uint32_t y = flipped ^ words[d];
            for (int j = 0; j < 4; ++j) misses[size_t(4 * d + j)] = uint8_t(BitCount(y ^ G[GenomeWord::WeightSwap + j]));
        }
        return misses;
    }

    static uint32_t FewestMisses(const Misses& misses) { return *std::min_element(misses.begin(), misses.end()); }

    // Bit k set where misses[k] equals n.
    static uint32_t ChoicesWith(const Misses& misses, uint32_t n) {
        uint32_t mask = 0;
        for (size_t k = 0; k < misses.size(); ++k) mask |= uint32_t(misses[k] == n) << k;
        return mask;
    }

    // The choice at tie position n among those set in reaching.
    static uint32_t NthSetBit(uint32_t reaching, uint32_t n) { return NthSetBitByClearing(reaching, n); }

    static Agreement AgreementOf(const uint32_t* n) { return {n[0] & n[1] & n[2] & n[3], n[0] | n[1] | n[2] | n[3]}; }
};

}  // namespace
}  // namespace qv
