/*
 * Checks how InitialiseSurface fills a fresh World: which slots share a genome, how colours are
 * dealt out, and which cell state, parameters and derived values it leaves behind. Initialised
 * covers the usual path of making a world, seeding MainRandom and then filling the surface, while
 * tests that need other parameters or a selected genome do those steps themselves. SameUsedWords
 * compares the genomes of two slots. Seeding has to come before the fill, since the fill draws
 * from MainRandom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "sim/initialise.h"
#include "sim/regulation.h"
#include "world_fixture.h"

namespace qv {

namespace {

// The default size is one more than a multiple of 8 both ways (177 = 22 * 8 + 1, 113 = 14 * 8 +
// 1), so the last block in each direction is cut down to a single column or row.
std::unique_ptr<World> Initialised(int mode, uint32_t seed = 1, int32_t columns = 177, int32_t rows = 113) {
    auto w = test::MakeWorld(columns, rows);
    Seed(w->MainRandom, seed);
    InitialiseSurface(*w, mode);
    return w;
}

// Compares words from up to and including 34. The end is fixed, so from must not exceed 35.
bool SameUsedWords(const World& w, int32_t a, int32_t b, int from = 0) {
    return std::equal(w.GenomeOf(a) + from, w.GenomeOf(a) + 35, w.GenomeOf(b) + from);
}

}  // namespace

TEST(InitialiseSurface, GroupsOf64ShareOneGenomePerBlock) {
    auto w = Initialised(InitGroupsOf64);
    EXPECT_TRUE(SameUsedWords(*w, w->SlotAt(0, 0), w->SlotAt(7, 7)));
    EXPECT_FALSE(SameUsedWords(*w, w->SlotAt(0, 0), w->SlotAt(8, 0)));
    EXPECT_FALSE(SameUsedWords(*w, w->SlotAt(0, 0), w->SlotAt(0, 8)));
    // the last block of a column is cut by the edge; its spare slots belong to it
    EXPECT_TRUE(SameUsedWords(*w, w->SlotAt(3, 112), w->SlotAt(0, 112)));
    // Row 119 is below the surface, so its slot index is built by hand as column << RowShift plus
    // row. Rows 112 to 119 form one block, of which only row 112 is visible.
    EXPECT_TRUE(SameUsedWords(*w, w->SlotAt(3, 112), (3 << w->RowShift) + 119));
}

TEST(InitialiseSurface, SamePatternGetsOneColourPerBlock) {
    auto w = Initialised(InitAllSameRandom);
    // Starts at word 2 because word 1 holds the colour, which differs between blocks. Word 0 is
    // compared separately on the next line.
    EXPECT_TRUE(SameUsedWords(*w, w->SlotAt(0, 0), w->SlotAt(100, 50), 2));
    EXPECT_EQ(w->GenomeOf(w->SlotAt(0, 0))[0], w->GenomeOf(w->SlotAt(100, 50))[0]);
    EXPECT_EQ(w->GenomeOf(w->SlotAt(0, 0))[1], w->GenomeOf(w->SlotAt(7, 7))[1]);
    std::set<uint32_t> colours;
    for (int32_t c = 0; c < 177; c += 8) colours.insert(w->GenomeOf(w->SlotAt(c, 0))[1]);
    // The loop visits 23 blocks (columns 0, 8, ... 176). Asking for more than 15 distinct colours
    // leaves room for a few chance repeats.
    EXPECT_GT(colours.size(), 15u);
}

TEST(InitialiseSurface, AllSameAsSelectedUsesTheSelectedGenome) {
    auto w = test::MakeWorld(16, 16);
    std::array<uint32_t, GenomeWords> selected{};
    for (int i = 0; i < GenomeWords; ++i) selected[size_t(i)] = 1000u + uint32_t(i);
    Seed(w->MainRandom, 4);
    InitialiseSurface(*w, 7, selected);  // an unknown mode behaves as "All Same as Selected"
    EXPECT_EQ(w->GenomeOf(w->SlotAt(9, 9))[20], 1020u);
    EXPECT_EQ(w->GenomeOf(w->SlotAt(9, 9))[34], 1034u);
    EXPECT_EQ(selected[1], w->GenomeOf(w->SlotAt(8, 8))[1]);  // keeps the last block's colour
}

TEST(InitialiseSurface, CellStateAndRegulationReset) {
    auto w = Initialised(InitRandom10, 2, 40, 30);
    uint32_t pregnant = 0;
    uint32_t oldest = 0;
    for (int32_t s = 0; s < w->SlotCount; ++s) {
        ASSERT_EQ(w->Alive[size_t(s)], 1u);
        ASSERT_EQ(w->Energy[size_t(s)], 3277u);
        ASSERT_EQ(w->Hormone[size_t(s)], 2048u);
        ASSERT_LE(w->Pregnancy[size_t(s)], 1u);
        // At clock 0 this difference is the starting age. It is unsigned, so a stamp later than
        // BirthOffset would wrap to a huge value and fail the upper bound below.
        oldest = std::max(oldest, BirthOffset - w->BirthStamp[size_t(s)]);
        if (w->Pregnancy[size_t(s)]) {
            ++pregnant;
            ASSERT_TRUE(std::equal(w->GenomeOf(s), w->GenomeOf(s) + 35, w->EmbryoOf(s)));
        }
    }
    EXPECT_GT(pregnant, uint32_t(w->SlotCount) / 3);
    EXPECT_LT(pregnant, uint32_t(w->SlotCount) * 2 / 3);
    EXPECT_LT(oldest, 2000u);
    EXPECT_GT(oldest, 1900u);
    EXPECT_EQ(w->Clock, 0);
    EXPECT_EQ(w->P.FightLimitSq, 27225u);
    EXPECT_EQ(w->D.ViscosityMoveCost, 0);
    EXPECT_EQ(w->D.EnergyTaxNow, 10);
}

TEST(InitialiseSurface, BuddingWithoutMatingStartsAtRateEight) {
    auto w = test::MakeWorld(8, 8);
    // Both switches must be set before the fill, which chooses the starting mutation rate and
    // pregnancy by them.
    w->P.BuddingOn = 1;
    w->P.MatingOn = 0;
    InitialiseSurface(*w, InitGroupsOf64);
    for (int32_t s = 0; s < w->SlotCount; ++s) {
        EXPECT_EQ(w->MutationRate[size_t(s)], 8u);
        EXPECT_EQ(w->Pregnancy[size_t(s)], 0u);
    }
}

TEST(InitialiseSurface, SameSeedSameSurface) {
    auto a = Initialised(InitGroupsOf64, 77, 30, 20);
    auto b = Initialised(InitGroupsOf64, 77, 30, 20);
    auto c = Initialised(InitGroupsOf64, 78, 30, 20);
    EXPECT_EQ(FirstDifferentCellArray(*a, *b), nullptr);
    int differentGenomes = 0;
    for (int32_t s = 0; s < a->SlotCount; ++s)
        differentGenomes += !std::equal(a->GenomeOf(s), a->GenomeOf(s) + GenomeWords, c->GenomeOf(s));
    // One differing slot is enough: it shows that the seed reaches the genomes, so the equality
    // above is not trivial.
    EXPECT_GT(differentGenomes, 0);
}

}  // namespace qv
