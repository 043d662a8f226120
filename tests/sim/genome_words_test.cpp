// The control word's fields: where each lies, and that no two share a bit.
#include "sim/genome_words.h"

#include <gtest/gtest.h>

#include <iterator>

namespace qv {
namespace {

using namespace ControlField;

TEST(ControlField, FieldsLieWhereTheRulesReadThem) {
    struct Case {
        const char* name;
        Field field;
        uint32_t mask;
    };
    const Case cases[] = {
        {"SSF", Ssf, 1u << 4},           {"gender", Gender, 1u << 5},       {"E_BCOM", Bcom, 1u << 7},
        {"E_Cntxt", Context, 1u << 9},   {"SPVR", Spvr, 0xFu << 11},        {"E_GTCol", JitterAfterKill, 1u << 15},
        {"EMATE", Emate, 0xFu << 16},    {"set point", HormoneSetPoint, 1u << 20},
        {"Straight", Straight, 7u << 21}, {"EBUD", Ebud, 0xFu << 24},
    };
    // The hormone speed bits have no row in the table, so they are counted as taken from the
    // start. Each row then adds its mask, which compares every field with all those before it.
    uint32_t taken = HormoneSpeedBits;
    for (const Case& c : cases) {
        EXPECT_EQ(c.field.Mask, c.mask) << c.name;
        EXPECT_EQ(taken & c.mask, 0u) << c.name << " shares a bit with another field";
        taken |= c.mask;
        // Of and With read and write exactly those bits.
        EXPECT_EQ(c.field.Of(c.mask), c.field.Low) << c.name;
        // Bits outside the field must not leak into the value: Spvr reads 15 from its own mask
        // 0x7800 and 0 from the complement.
        EXPECT_EQ(c.field.Of(~c.mask), 0u) << c.name;
        EXPECT_EQ(c.field.With(0xFFFFFFFFu, 0), ~c.mask) << c.name;
        EXPECT_EQ(c.field.With(0, ~0u), c.mask) << c.name << ": a value is cut to the field's width";
    }
}

// Both edges matter: bit 10 lies just below the field, and bit 15 just above it already belongs to
// JitterAfterKill.
TEST(ControlField, HoldsTheSpvrBitsOnly) {
    for (uint32_t bit = 0; bit < 32; ++bit) EXPECT_EQ(Spvr.Holds(bit), bit >= 11 && bit <= 14) << bit;
}

}  // namespace
}  // namespace qv
