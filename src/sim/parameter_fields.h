#pragma once
// The simulation parameters, listed once: QV_PARAMETER_FIELDS.
//
// Each row is X(name, type, offset, default, version 1, range):
//   name       the member of Parameters, and the name quilvane-cli info
//              lists it by (the listing follows the rows' order);
//   type       int32_t, uint32_t or uint8_t: four or one little-endian
//              bytes in the parameter block;
//   offset     where those bytes start in the 996-byte parameter block;
//   default    what SetDefaultParameters gives it, or Kept for the two
//              reserved bytes that keep what the last block held;
//   version 1  Both for a field that both block versions hold; for a
//              field that only version 2 holds (offsets 162 to 190), the
//              value a version-1 block gives it;
//   range      the values its rule tells apart: Flag (0 or 1), Span(a, b)
//              or Any (every value of the type). A block may hold any
//              value of the type; the range is what the controls offer and
//              what the reader's fuzz seeds push to the edge.
// Adding a parameter is one row here; the struct, the defaults, both block
// versions, the listing and the seeds follow from it. The block's layout is
// checked whole where the store reads it (parameter_block.cpp).
//
// The values in the rows are evaluated where the table is expanded, after
// sim/parameters.h has declared the constants they name.

// clang-format off
#define QV_PARAMETER_FIELDS(X)                                                           \
    /* Energy, costs and income. */                                                      \
    X(RestGain,               int32_t,    0, 200,                   Both, Any)           \
    X(MoveCost,               int32_t,    4, 70,                    Both, Any)           \
    X(FightAmount,            int32_t,    8, 200,                   Both, Any)           \
    X(FightProportional,      uint8_t,   55, 1,                     Both, Flag)          \
    X(ShareAmount,            int32_t,   66, 200,                   Both, Any)           \
    X(ShareGenetic,           uint8_t,  163, 1,                     1,    Flag)          \
    X(EnergyTax,              int32_t,   40, 100,                   Both, Any)           \
    X(AdaptiveTax,            uint8_t,   64, 0,                     Both, Flag)          \
    X(EnergyThreshold,        int32_t,   74, 2048,                  Both, Any)           \
    X(BoostPattern,           int32_t,   28, 0,                     Both, Span(0, 9))    \
    X(BoostAmplitude,         int32_t,   32, 0,                     Both, Any)           \
    X(BoostBase,              int32_t,   36, 5,                     Both, Any)           \
    /* Nursery. */                                                                       \
    X(NurseryOn,              uint8_t,   91, 1,                     Both, Flag)          \
    X(NurseryStartPercent,    int32_t,   83, 10,                    Both, Any)           \
    X(NurseryLength,          int32_t,   87, 100000,                Both, Any)           \
    X(NurseryMoveLength,      int32_t,  153, 20000,                 Both, Any)           \
    X(NurseryBoost,           int32_t,   92, 10,                    Both, Any)           \
    /* Reproduction, ageing and mutation. */                                             \
    X(MatingOn,               uint8_t,   54, 1,                     Both, Flag)          \
    X(BuddingOn,              uint8_t,   53, 0,                     Both, Flag)          \
    X(GenderOn,               uint8_t,  162, 0,                     0,    Flag)          \
    X(MateNeedsOwnEnergy,     uint8_t,   70, 1,                     Both, Flag)          \
    X(MateNeedsPartnerEnergy, uint8_t,   71, 1,                     Both, Flag)          \
    X(MutationMode,           int32_t,   16, 1,                     Both, Span(0, 2))    \
    X(ExtraMutations,         uint32_t, 140, 2,                     Both, Span(0, 2))    \
    X(SpvrMode,               uint8_t,   65, 0,                     Both, Span(0, 2))    \
    X(SpvrFixed,              int32_t,   78, 3,                     Both, Any)           \
    X(LifespanOn,             uint8_t,  144, 1,                     Both, Flag)          \
    X(Lifespan,               int32_t,  145, 2000,                  Both, Any)           \
    X(LifespanIndex,          int32_t,  149, 7,                     Both, Span(0, std::ssize(LifespanTable) - 1)) \
    /* Species, fights and senses. */                                                    \
    X(SpeciesRadiusSq,        uint32_t, 100, 3249,                  Both, Any)  /* 57 squared */ \
    X(FightLimitSq,           uint32_t, 104, FightLimitSqOf(DefaultFightLimit), Both, Any) /* regulated while running */ \
    X(InitialFightLimit,      int32_t,  130, DefaultFightLimit,     Both, Any)           \
    X(FarAlienSq,             uint32_t, 108, 160000,                Both, Any)  /* 400 squared */ \
    X(FarAliensRelated,       uint8_t,  112, 0,                     Both, Flag)          \
    X(AlienRules,             uint8_t,  165, 1,                     0,    Flag)          \
    X(AlienSwapRule,          uint32_t, 136, 1,                     Both, Span(0, 5))    \
    X(AlienSwapNeedsPregnancy, uint8_t, 164, 0,                     0,    Flag)          \
    X(FightYieldWhenWeak,     uint8_t,   73, 1,                     Both, Flag)          \
    X(FightYieldToStronger,   uint8_t,   72, 0,                     Both, Flag)          \
    X(FightDeath,             uint8_t,   96, 1,                     Both, Flag)          \
    X(StarveDeath,            uint8_t,   97, 1,                     Both, Flag)          \
    X(KillBeyondRadiusOnly,   uint8_t,   98, 0,                     Both, Flag)          \
    X(KillRadius,             int32_t,  170, 137,                   210,  Any)           \
    X(StraightGenetic,        uint8_t,  178, 1,                     1,    Flag)          \
    X(StraightFixed,          uint32_t, 174, 2,                     8,    Span(0, 8))    \
    X(HormoneOn,              uint8_t,   99, 0,                     Both, Flag)          \
    X(HDiffOn,                uint8_t,  167, 0,                     0,    Flag)          \
    X(CentralOuter,           uint8_t,  168, 1,                     0,    Flag)          \
    X(CentralInner,           uint8_t,  169, 0,                     0,    Flag)          \
    X(NoMoves,                uint8_t,  190, 0,                     0,    Flag)          \
    /* Genetic switch pairs: the Genetic flag reads the genome's bit, else Default. */   \
    X(SsfGenetic,             uint8_t,   57, 0,                     Both, Flag)          \
    X(SsfDefault,             uint8_t,   52, 1,                     Both, Flag)          \
    X(BcomGenetic,            uint8_t,   58, 0,                     Both, Flag)          \
    X(BcomDefault,            uint8_t,   59, 1,                     Both, Flag)          \
    X(ContextGenetic,         uint8_t,   60, 0,                     Both, Flag)          \
    X(ContextDefault,         uint8_t,   61, 1,                     Both, Flag)          \
    X(GtColGenetic,           uint8_t,  184, 0,                     0,    Flag)          \
    X(GtColDefault,           uint8_t,  183, 1,                     0,    Flag)          \
    /* Regulation. */                                                                    \
    X(FightLimitRegulation,   uint8_t,  113, 1,                     Both, Flag)          \
    X(FightLimitMax,          uint32_t, 122, 245,                   Both, Any)           \
    X(FightLimitMin,          uint32_t, 126, 160,                   Both, Any)           \
    X(FightLimitGain,         uint32_t, 179, 100,                   100,  Any)           \
    X(ViscosityOn,            uint8_t,  157, 1,                     Both, Flag)          \
    X(ViscosityScale,         uint32_t, 158, 1000,                  Both, Any)           \
    /* Colour. */                                                                        \
    X(MinColourRadiusOn,      uint8_t,  185, 1,                     0,    Flag)          \
    X(MinColourRadius,        int32_t,  186, 55,                    45,   Any)           \
    /* Stored, but no part of the simulation. */                                         \
    X(Reserved1,              uint8_t,   56, Kept,                  Both, Any)           \
    X(Reserved2,              uint8_t,   63, 1,                     Both, Any)           \
    X(Reserved3,              int32_t,   44, 2048,                  Both, Any)           \
    X(Reserved4,              int32_t,  114, 270,                   Both, Any)           \
    X(Reserved5,              int32_t,  118, 1000,                  Both, Any)           \
    X(Reserved6,              uint8_t,  166, Kept,                  0,    Any)
// clang-format on
