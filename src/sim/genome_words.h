#pragma once
// The words of a genome by their role, and the bit fields of its control
// word. A genome is 35 words (GenomeWords in cell_arrays.h); every rule that
// reads one names the word here rather than its index.
#include <cstdint>

namespace qv {

namespace GenomeWord {
inline constexpr int Control = 0;  // bit fields below
inline constexpr int Colour = 1;   // the species colour, 0x00BBGGRR

// Own inputs: added to the own word while the condition holds.
inline constexpr int OwnPregnant = 2;
inline constexpr int OwnEnergyMid = 3;    // own energy / 1024 is 1 or 2
inline constexpr int OwnEnergyHigh = 4;   // own energy / 1024 is 2 or more
inline constexpr int OwnHormoneMid = 5;   // own hormone / 1024 is 1 or 2
inline constexpr int OwnHormoneHigh = 6;  // own hormone / 1024 is 2 or more

// Neighbour inputs: added to a neighbour's word while the condition holds.
inline constexpr int NeighbourEmpty = 7;
inline constexpr int NeighbourEnergyMid = 8;
inline constexpr int NeighbourEnergyHigh = 9;
inline constexpr int KinHormoneMid = 10;          // a same-species neighbour's hormone / 1024 is 1 or 2
inline constexpr int KinHormoneHigh = 11;         // ... is 2 or more
inline constexpr int OtherSpecies = 12;           // not of the own species (related or alien)
inline constexpr int Related = 13;                // another species, but no alien (NotAlienAt)
inline constexpr int OtherGenderOwnMale = 14;     // a kin of the other gender, own gender bit 1
inline constexpr int OtherGenderOwnFemale = 15;   // ... own gender bit 0 ("G2")

// Action weights: WeightRest + the action (rest, swap, avoid, fight, share);
// the four directed ones lie side by side from WeightSwap.
inline constexpr int WeightRest = 16;
inline constexpr int WeightSwap = 17;
inline constexpr int WeightAvoid = 18;
inline constexpr int WeightFight = 19;
inline constexpr int WeightShare = 20;  // labelled "Mate"

inline constexpr int HormoneWeight = 21;
inline constexpr int KinOutputFlag = 22;     // neighbour input: a kin's output flag is set
inline constexpr int OutputFlagWeight = 23;

// The neighbourhood context: a modifier, two selectors and four inputs.
inline constexpr int ContextModifier = 24;
inline constexpr int ContextSelect12 = 25;  // "Sel12"
inline constexpr int ContextSelect34 = 26;  // "Sel34"
inline constexpr int ContextInput1 = 27;    // chosen by Sel12's low half
inline constexpr int ContextInput2 = 28;    // chosen by Sel12's high half
inline constexpr int ContextInput3 = 29;    // chosen by Sel34's low half
inline constexpr int ContextInput4 = 30;    // chosen by Sel34's high half

inline constexpr int NeighbourPregnant = 31;
inline constexpr int OwnFemale = 32;          // own input while genders are on and the own gender bit is 0
inline constexpr int AlienHormoneGap = 33;    // an alien whose hormone differs by more than HDiff ("HGap")
inline constexpr int AlienCentral = 34;       // an alien farther from (or nearer to) grey ("Central")
}  // namespace GenomeWord

// Bit fields of the control word: the lowest bit and the width of each.
// The action step reads a field as (W0 >> F.Shift) & F.Low, from the data
// members, rather than through Of: there even an inlined call changes how
// the compiler lays out the step's branches.
namespace ControlField {
struct Field {
    int Shift;
    int Width;
    uint32_t Low;   // the field's values, (1 << Width) - 1
    uint32_t Mask;  // its bits in the control word, Low << Shift
    constexpr Field(int shift, int width)
        : Shift(shift), Width(width), Low((1u << width) - 1u), Mask(((1u << width) - 1u) << shift) {}
    constexpr uint32_t Of(uint32_t control) const { return (control >> Shift) & Low; }
    // The control word with the field set to value (cut to the width).
    constexpr uint32_t With(uint32_t control, uint32_t value) const {
        return (control & ~Mask) | ((value & Low) << Shift);
    }
    // Whether bit (0 to 31) of the control word belongs to the field.
    constexpr bool Holds(uint32_t bit) const { return bit >= uint32_t(Shift) && bit < uint32_t(Shift + Width); }
};
// Hormone speed: bits 0-3 and 28-31, counted together (HormoneSpeedBits).
inline constexpr uint32_t HormoneSpeedBits = 0xF000000Fu;
inline constexpr Field Ssf{4, 1};             // a same-species opponent counts as kin in a fight ("SSF")
inline constexpr Field Gender{5, 1};          // 1 male, 0 female
inline constexpr Field Bcom{7, 1};            // senses and sets output flags ("E_BCOM")
inline constexpr Field Context{9, 1};         // uses the neighbourhood context ("E_Cntxt")
inline constexpr Field Spvr{11, 4};           // colour drift exponent less one ("SPVR")
inline constexpr Field JitterAfterKill{15, 1};  // a child that killed an alien gets a jitter ("E_GTCol")
inline constexpr Field Emate{16, 4};          // EnergyStepTable index: birth, mate, share
inline constexpr Field HormoneSetPoint{20, 1};  // relaxes toward 1536 + 1024 x this bit
inline constexpr Field Straight{21, 3};       // eighths: pressing an attack on an alien
inline constexpr Field Ebud{24, 4};           // EnergyStepTable index: a bud's energy
}  // namespace ControlField

}  // namespace qv
