// The per-mode rule of DrawCell: display value and colour of one cell.
#include <gtest/gtest.h>

#include <functional>

#include "picture/renderer.h"
#include "picture_fixture.h"

namespace qv {
namespace {

// One row of the mode tables: setUp changes a fresh world and its settings, after which the cell
// at slot must show value and colour. The colour is a function because the tables it looks in
// belong to the settings object, which exists only while the test runs.
struct LookCase {
    const char* name;
    int mode;
    std::function<void(World&, DisplaySettings&, int32_t slot)> setUp;
    uint32_t value;
    std::function<uint32_t(const ColourTables&)> colour;
};

// The palette index is given apart from the display value, since several modes spread or reverse
// the value over the palette. The lambda copies i, which is gone once this function returns.
std::function<uint32_t(const ColourTables&)> PaletteEntry(int i) {
    return [i](const ColourTables& t) { return t.Palette[size_t(i)]; };
}
std::function<uint32_t(const ColourTables&)> TwoState(int i) {
    return [i](const ColourTables& t) { return t.TwoStateColours[size_t(i)]; };
}
// Ignores the tables, so a case pins down the exact 0x00BBGGRR word instead of repeating a table
// lookup.
std::function<uint32_t(const ColourTables&)> Fixed(uint32_t c) {
    return [c](const ColourTables&) { return c; };
}

class ModeLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(ModeLook, GivesTheValueAndColour) {
    // MakeWorld leaves the cell alive, grey 0x808080 and born at BirthOffset, so a setUp states
    // only what its case depends on. The mode goes straight to CellLookFor; DisplayMode is not
    // set.
    auto w = test::MakeWorld(4, 3);
    DisplaySettings s;
    const int32_t slot = w->SlotAt(2, 1);
    GetParam().setUp(*w, s, slot);
    const CellLook look = CellLookFor(*w, s, slot, GetParam().mode);
    EXPECT_EQ(look.Value, GetParam().value);
    EXPECT_EQ(look.Colour, GetParam().colour(s.Colours)) << std::hex << look.Colour;
}

// GoogleTest builds test names from this, so the names must be unique within a table and hold only
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; }

// Energy is divided by 16 and truncated: 4095 gives 255, while 90000 would give 5625 and stops at
// 256. A mutation rate runs backwards through the palette, entry 255 - 16 * rate: 3 reads entry
// 207, and 40, cut to 15, reads entry 15. Event code 99 falls back to entry 13. Boost is shifted
// by 128 and held to 0..256; 2147483647 + 128 does not fit an int32_t, so the shift must not
// overflow before the limit applies.
const LookCase ModeCases[] = {
    {"SpeciesYellow", ModeSpecies, [](World& w, DisplaySettings&, int32_t s) { w.GenomeOf(s)[1] = 0x00FFFF; }, 15,
     Fixed(0x00E0FF)},
    {"EventsMate", ModeEvents, [](World& w, DisplaySettings&, int32_t s) { w.EventCode[size_t(s)] = EvMate; }, 5,
     Fixed(0xF3EA3A)},
    {"EventsBeyondDeath", ModeEvents, [](World& w, DisplaySettings&, int32_t s) { w.EventCode[size_t(s)] = 99; },
     13, Fixed(0x400040)},
    {"EnergyTop", ModeEnergy, [](World& w, DisplaySettings&, int32_t s) { w.Energy[size_t(s)] = 4095; }, 255,
     PaletteEntry(255)},
    {"EnergyOverflow", ModeEnergy, [](World& w, DisplaySettings&, int32_t s) { w.Energy[size_t(s)] = 90000; },
     256, PaletteEntry(256)},
    {"MutRate3", ModeMutRate, [](World& w, DisplaySettings&, int32_t s) { w.MutationRate[size_t(s)] = 3; }, 3,
     PaletteEntry(207)},
    {"MutRateBeyond15", ModeMutRate, [](World& w, DisplaySettings&, int32_t s) { w.MutationRate[size_t(s)] = 40; },
     15, PaletteEntry(15)},
    {"Pregnant", ModePregnant, [](World& w, DisplaySettings&, int32_t s) { w.Pregnancy[size_t(s)] = 9; }, 1,
     TwoState(1)},
    {"NotPregnant", ModePregnant, [](World&, DisplaySettings&, int32_t) {}, 0, TwoState(0)},
    {"AgeHalfLifespan", ModeAge,
     [](World& w, DisplaySettings& d, int32_t s) {
         // With the birth stamp at BirthOffset the age is the clock itself: 1000 * 256 / 2000 =
         // 128.
         w.Clock = 1000;
         d.View.DisplayLifespan = 2000;
         w.BirthStamp[size_t(s)] = BirthOffset;
     },
     128, PaletteEntry(128)},
    {"AgeAtLifespan", ModeAge,
     [](World& w, DisplaySettings& d, int32_t s) {
         w.Clock = 2000;
         d.View.DisplayLifespan = 2000;
         w.BirthStamp[size_t(s)] = BirthOffset;
     },
     256, PaletteEntry(256)},
    {"AgeBeyondLifespan", ModeAge,
     [](World& w, DisplaySettings& d, int32_t s) {
         // 7000 * 256 / 2000 would be 896, so the value stops at 256. The next row, with a
         // lifespan of 0, must reach the same end without dividing by it.
         w.Clock = 7000;
         d.View.DisplayLifespan = 2000;
         w.BirthStamp[size_t(s)] = BirthOffset;
     },
     256, PaletteEntry(256)},
    {"AgeWithoutLifespan", ModeAge, [](World&, DisplaySettings& d, int32_t) { d.View.DisplayLifespan = 0; }, 256,
     PaletteEntry(256)},
    {"BoostZero", ModeBoost, [](World& w, DisplaySettings&, int32_t s) { w.BoostMap[size_t(s)] = 0; }, 128,
     PaletteEntry(128)},
    {"BoostBelowRange", ModeBoost, [](World& w, DisplaySettings&, int32_t s) { w.BoostMap[size_t(s)] = -500; }, 0,
     PaletteEntry(0)},
    {"BoostAboveRange", ModeBoost, [](World& w, DisplaySettings&, int32_t s) { w.BoostMap[size_t(s)] = 129; },
     256, PaletteEntry(256)},
    {"BoostLargest", ModeBoost,
     [](World& w, DisplaySettings&, int32_t s) { w.BoostMap[size_t(s)] = 2147483647; }, 256, PaletteEntry(256)},
    {"RelatedRangeZeroIsWhite", ModeRelated,
     [](World& w, DisplaySettings& d, int32_t s) {
         // All 32 bits of this word differ from the selection, yet a range of 0 gives the top
         // value; the distance cannot be divided by it.
         w.GenomeOf(s)[0] = 0xFFFFFFFF;
         d.RelatedRange = 0;
     },
     256, PaletteEntry(256)},
    {"RelatedHalfRange", ModeRelated,
     [](World& w, DisplaySettings& d, int32_t s) {
         // The value falls from 256 as the distance grows: 256 - 16 * 256 / 32 = 128. Word 1 is
         // cleared because the grey set by MakeWorld would add differing bits.
         w.GenomeOf(s)[0] = 0x0000FFFF;  // 16 bits from the all-zero selection
         w.GenomeOf(s)[1] = 0;
         d.RelatedRange = 32;
     },
     128, PaletteEntry(128)},
    {"RelatedBeyondRange", ModeRelated,
     [](World& w, DisplaySettings& d, int32_t s) {
         // 32 differing bits exceed the range of 20, where the scaling would go below zero, so the
         // value stays at 0.
         w.GenomeOf(s)[0] = 0xFFFFFFFF;
         w.GenomeOf(s)[1] = 0;
         d.RelatedRange = 20;
     },
     0, PaletteEntry(0)},
    {"AliveCell", ModeAlive, [](World&, DisplaySettings&, int32_t) {}, 1, TwoState(1)},
    {"AliveFlagAboveOne", ModeAlive, [](World& w, DisplaySettings&, int32_t s) { w.Alive[size_t(s)] = 7; }, 1,
     TwoState(1)},
    {"HormoneMid", ModeHormone, [](World& w, DisplaySettings&, int32_t s) { w.Hormone[size_t(s)] = 2048; }, 128,
     PaletteEntry(128)},
    {"GenderOffIsFemale", ModeGender,
     [](World& w, DisplaySettings&, int32_t s) {
         // Bit 5 marks a male only while GenderOn is set; with it off the same genome shows as
         // female, value 1.
         w.P.GenderOn = 0;
         w.GenomeOf(s)[0] = 1u << 5;
     },
     1, TwoState(1)},
    {"GenderMale", ModeGender,
     [](World& w, DisplaySettings&, int32_t s) {
         w.P.GenderOn = 1;
         w.GenomeOf(s)[0] = 1u << 5;
     },
     0, TwoState(0)},
    {"GenderFemale", ModeGender,
     [](World& w, DisplaySettings&, int32_t s) {
         w.P.GenderOn = 1;
         // Every bit except 5 is set, so reading a wrong bit would show a male.
         w.GenomeOf(s)[0] = ~(1u << 5);
     },
     1, TwoState(1)},
};

INSTANTIATE_TEST_SUITE_P(Modes, ModeLook, ::testing::ValuesIn(ModeCases), CaseName);

// Chooses the extra option first, so a case changes only the world. Both arguments are captured by
// copy because the returned function runs after this call has ended.
std::function<void(World&, DisplaySettings&, int32_t)> Extra(int option,
                                                              std::function<void(World&, int32_t)> more) {
    return [option, more](World& w, DisplaySettings& d, int32_t s) {
        d.ExtraOption = option;
        more(w, s);
    };
}

// The options map a value to the palette differently: Spvr reads entry 255 - 16 * value, Straight
// 255 - 32 * value, HSpeed 32 * value, and EShare, EMate and EBud 16 * value. HSpeed counts set
// bits in the lowest and highest four bits only: 0x30FFFF05 has two in 5 and two in 3, giving 4,
// and the FFFF between them does not count.
const LookCase ExtraCases[] = {
    {"BcomOn", ModeExtra, Extra(ExtraBcom, [](World& w, int32_t s) { w.OutputFlag[size_t(s)] = 1; }), 1,
     TwoState(1)},
    {"SsfGenetic", ModeExtra, Extra(ExtraSsf, [](World& w, int32_t s) {
         w.P.SsfGenetic = 1;
         w.GenomeOf(s)[0] = 1u << 4;
     }), 1, TwoState(1)},
    {"SsfDefaultOff", ModeExtra, Extra(ExtraSsf, [](World& w, int32_t s) {
         // The genome bit is set but SsfGenetic is off, so the default of 0 must win.
         w.P.SsfGenetic = 0;
         w.P.SsfDefault = 0;
         w.GenomeOf(s)[0] = 1u << 4;
     }), 0, TwoState(0)},
    {"EBcomGeneticOff", ModeExtra, Extra(ExtraEBcom, [](World& w, int32_t s) {
         w.P.BcomGenetic = 1;
         w.GenomeOf(s)[0] = ~(1u << 7);
     }), 0, TwoState(0)},
    {"ECntxtDefault", ModeExtra, Extra(ExtraECntxt, [](World& w, int32_t) {
         w.P.ContextGenetic = 0;
         w.P.ContextDefault = 1;
     }), 1, TwoState(1)},
    {"EGtColGenetic", ModeExtra, Extra(ExtraEGtCol, [](World& w, int32_t s) {
         w.P.GtColGenetic = 1;
         w.GenomeOf(s)[0] = 1u << 15;
     }), 1, TwoState(1)},
    {"SpvrFromMutationRate", ModeExtra, Extra(ExtraSpvr, [](World& w, int32_t s) {
         // Mode 2 takes half the mutation rate, truncated: 11 gives 5. In the next case half of 1
         // is 0, which is raised to the minimum of 2.
         w.P.SpvrMode = 2;
         w.MutationRate[size_t(s)] = 11;
     }), 5, PaletteEntry(175)},
    {"SpvrAtLeastTwo", ModeExtra, Extra(ExtraSpvr, [](World& w, int32_t s) {
         w.P.SpvrMode = 2;
         w.MutationRate[size_t(s)] = 1;
     }), 2, PaletteEntry(223)},
    {"SpvrGenetic", ModeExtra, Extra(ExtraSpvr, [](World& w, int32_t s) {
         w.P.SpvrMode = 1;
         w.GenomeOf(s)[0] = 9u << 11;
     }), 9, PaletteEntry(111)},
    {"SpvrFixedAbove15", ModeExtra, Extra(ExtraSpvr, [](World& w, int32_t) {
         // The fixed value is held to 0..15 before the lookup; 16 would read entry 255 - 256 = -1.
         w.P.SpvrMode = 0;
         w.P.SpvrFixed = 16;
     }), 15, PaletteEntry(15)},
    {"SpvrFixedNegative", ModeExtra, Extra(ExtraSpvr, [](World& w, int32_t) {
         // Without the lower limit -3 would read entry 255 + 48 = 303, beyond the ramp's end at
         // 256.
         w.P.SpvrMode = 0;
         w.P.SpvrFixed = -3;
     }), 0, PaletteEntry(255)},
    {"HSpeedAllEight", ModeExtra, Extra(ExtraHSpeed, [](World& w, int32_t s) { w.GenomeOf(s)[0] = 0xFFFFFFFF; }),
     8, PaletteEntry(256)},
    {"HSpeedLowAndHighNibbles", ModeExtra,
     Extra(ExtraHSpeed, [](World& w, int32_t s) { w.GenomeOf(s)[0] = 0x30FFFF05; }), 4, PaletteEntry(128)},
    {"RadiusGrey", ModeExtra, Extra(ExtraRadius, [](World& w, int32_t s) { w.GenomeOf(s)[1] = 0x808080; }), 256,
     PaletteEntry(256)},
    {"RadiusEdge", ModeExtra, Extra(ExtraRadius, [](World& w, int32_t s) { w.GenomeOf(s)[1] = 0xFFFFFF; }), 0,
     PaletteEntry(0)},
    {"StraightGenetic", ModeExtra, Extra(ExtraStraight, [](World& w, int32_t s) {
         w.P.StraightGenetic = 1;
         w.GenomeOf(s)[0] = 5u << 21;
     }), 5, PaletteEntry(95)},
    {"StraightFixedAbove7", ModeExtra, Extra(ExtraStraight, [](World& w, int32_t) {
         // Limited to 7, the value reads entry 255 - 224 = 31; 8 would give index -1.
         w.P.StraightGenetic = 0;
         w.P.StraightFixed = 8;
     }), 7, PaletteEntry(31)},
    {"EShareGenetic", ModeExtra, Extra(ExtraEShare, [](World& w, int32_t s) {
         w.P.ShareGenetic = 1;
         // EShare and EMate both read the bits from 16 upwards, so only the chosen option tells
         // these two cases apart.
         w.GenomeOf(s)[0] = 6u << 16;
     }), 6, PaletteEntry(96)},
    {"EMate", ModeExtra, Extra(ExtraEMate, [](World& w, int32_t s) { w.GenomeOf(s)[0] = 15u << 16; }), 15,
     PaletteEntry(240)},
    {"EBud", ModeExtra, Extra(ExtraEBud, [](World& w, int32_t s) { w.GenomeOf(s)[0] = 3u << 24; }), 3,
     PaletteEntry(48)},
};

INSTANTIATE_TEST_SUITE_P(Extras, ModeLook, ::testing::ValuesIn(ExtraCases), CaseName);

struct ShareCase {
    int32_t amount;
    uint32_t value;
};

class EShareFallback : public ::testing::TestWithParam<ShareCase> {};

// With ShareGenetic off the value comes from ShareAmount instead of the genome. ExtraValue is
// called directly, so no display mode is involved.
TEST_P(EShareFallback, FindsTheNearestEnergyStep) {
    auto w = test::MakeWorld(2, 2);
    DisplaySettings s;
    s.ExtraOption = ExtraEShare;
    w->P.ShareGenetic = 0;
    w->P.ShareAmount = GetParam().amount;
    const CellLook look = ExtraValue(*w, s, 0);
    EXPECT_EQ(look.Value, GetParam().value);
    // Value 8 reads entry 128, and the largest value, 16, reads entry 256, the end of the ramp.
    EXPECT_EQ(look.Colour, s.Colours.Palette[16 * GetParam().value]);
}

// Amounts of 12 and less, zero and negatives included, give 0; 3929 and the larger amounts give
// 16, however large they get.
INSTANTIATE_TEST_SUITE_P(Amounts, EShareFallback,
                         ::testing::Values(ShareCase{12, 0}, ShareCase{200, 8}, ShareCase{2048, 15},
                                           ShareCase{3929, 16}, ShareCase{3930, 16}, ShareCase{100000, 16},
                                           ShareCase{11, 0}, ShareCase{0, 0}, ShareCase{-5, 0}));

}  // namespace
}  // namespace qv
