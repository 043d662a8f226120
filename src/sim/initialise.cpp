#include "sim/initialise.h"

#include <algorithm>
#include <array>

#include "sim/genome_ops.h"
#include "sim/parameters.h"
#include "sim/random.h"
#include "sim/regulation.h"
#include "sim/world.h"

namespace qv {

namespace {

// The leader of a slot's 8 x 8 block: column and row rounded down to
// multiples of 8. It has the lowest index of its block, so it is always
// filled before the rest.
int32_t BlockLeader(const World& w, int32_t s) { return s & ~((7 << w.RowShift) | 7); }

void CopyWholeGenome(World& w, int32_t dst, const uint32_t* src) {
    std::copy(src, src + GenomeWords, w.GenomeOf(dst));
}

void GroupsOf64(World& w, RandomState& rnd) {
    for (int32_t s = 0; s < w.SlotCount; ++s) {
        const int32_t leader = BlockLeader(w, s);
        if (s == leader)
            RandomGenome(w, rnd, w.GenomeOf(s));
        else
            CopyWholeGenome(w, s, w.GenomeOf(leader));
    }
}

void RandomEverySlot(World& w, RandomState& rnd) {
    for (int32_t s = 0; s < w.SlotCount; ++s) RandomGenome(w, rnd, w.GenomeOf(s));
}

// Sixty-four random words a slot, slot after slot; the genome keeps the
// first 35. (The surfaces once carried 64 words a genome, and a seed still
// gives the surface it gave then.)
constexpr int RandomWordsPerSlot = 64;

void RandomWords(World& w, RandomState& rnd) {
    for (int32_t s = 0; s < w.SlotCount; ++s) {
        uint32_t* g = w.GenomeOf(s);
        for (int i = 0; i < RandomWordsPerSlot; ++i) {
            const uint32_t word = RandomWord(rnd);
            if (i < GenomeWords) g[i] = word;
        }
    }
}

// One pattern everywhere; each block leader gives it a new random colour.
void SamePatternColouredBlocks(World& w, RandomState& rnd, uint32_t* pattern) {
    for (int32_t s = 0; s < w.SlotCount; ++s) {
        const int32_t leader = BlockLeader(w, s);
        if (s == leader) {
            pattern[GenomeWord::Colour] = DrawPow2(rnd, 24);
            CopyWholeGenome(w, s, pattern);
        } else {
            CopyWholeGenome(w, s, w.GenomeOf(leader));
        }
    }
}

void SeedGenomes(World& w, int mode, std::span<uint32_t, GenomeWords> selected) {
    RandomState& rnd = w.MainRandom;
    switch (mode) {
        case InitGroupsOf64: GroupsOf64(w, rnd); break;
        case InitRandom10: RandomEverySlot(w, rnd); break;
        case InitRandom50: RandomWords(w, rnd); break;
        case InitAllSameRandom: {
            std::array<uint32_t, GenomeWords> pattern{};
            RandomGenome(w, rnd, pattern.data());
            SamePatternColouredBlocks(w, rnd, pattern.data());
            break;
        }
        default: SamePatternColouredBlocks(w, rnd, selected.data()); break;
    }
}

void ResetCellState(World& w) {
    RandomState& rnd = w.MainRandom;
    const uint32_t rate = (w.P.BuddingOn == 1 && w.P.MatingOn == 0) ? 8u : 0u;
    for (int32_t s = 0; s < w.SlotCount; ++s) {
        const size_t i = size_t(s);
        w.Energy[i] = 3277;
        w.Hormone[i] = 2048;
        w.EventCode[i] = EvRest;
        w.MutationRate[i] = rate;
        w.BirthStamp[i] = BirthOffset - (w.P.Lifespan == 0 ? 0u : Draw(rnd, uint32_t(w.P.Lifespan)));
        w.OutputFlag[i] = Coin(rnd) ? 1u : 0u;
        w.Pregnancy[i] = w.P.MatingOn == 1 ? (Coin(rnd) ? 1u : 0u) : 0u;
        w.Alive[i] = 1;
    }
    // Each embryo starts as a copy of its mother.
    for (int32_t s = 0; s < w.SlotCount; ++s)
        if (w.Pregnancy[size_t(s)] != 0) CopyUsedWords(w.EmbryoOf(s), w.GenomeOf(s));
}

}  // namespace

void InitialiseSurface(World& w, int mode, std::span<uint32_t, GenomeWords> selected) {
    SeedGenomes(w, mode, selected);
    ResetCellState(w);
    w.Clock = 0;
    BuildBoostMap(w);
    NurseryUpdate(w);
    HormoneStatistics(w);
    w.P.FightLimitSq = FightLimitSqOf(uint32_t(w.P.InitialFightLimit));
    w.D.ViscosityMoveCost = 0;  // moves are free until the first event statistics
}

void InitialiseSurface(World& w, int mode) {
    std::array<uint32_t, GenomeWords> noSelection{};
    InitialiseSurface(w, mode, noSelection);
}

}  // namespace qv
