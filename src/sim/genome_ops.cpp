#include "sim/genome_ops.h"

#include <utility>

#include "sim/colour.h"
#include "sim/random.h"
#include "sim/tile_events.h"
#include "sim/world.h"

namespace qv {

void ToColumns(const uint32_t* g, GenomeColumns& A, GenomeColumns& B) {
    for (int j = 0; j < 32; ++j) {
        uint32_t a = 0, b = 0;
        for (int k = 0; k < 32; ++k) a |= ((g[k] >> j) & 1u) << k;
        for (int i = 0; i < 3; ++i) b |= ((g[32 + i] >> j) & 1u) << i;
        A[size_t(j)] = a;
        B[size_t(j)] = b;
    }
}

void FromColumns(const GenomeColumns& A, const GenomeColumns& B, uint32_t* g) {
    for (int k = 0; k < GenomeWords; ++k) {
        uint32_t word = 0;
        for (int j = 0; j < 32; ++j) {
            const uint32_t column = k < 32 ? (A[size_t(j)] >> k) : (B[size_t(j)] >> (k - 32));
            word |= (column & 1u) << j;
        }
        g[k] = word;
    }
}

namespace {

// One to three bit changes; the colour word is never toggled. Returns the
// first word and bit hit, which decide the SPVR step.
void PointChanges(const World& w, RandomState& rnd, uint32_t* g, uint32_t& word, uint32_t& bit) {
    word = Draw(rnd, GenomeWords);
    bit = Draw(rnd, 32);
    if (word != GenomeWord::Colour) g[word] ^= 1u << bit;
    if (w.P.ExtraMutations >= 1 && Coin(rnd)) {
        const uint32_t bit2 = Draw(rnd, 32);
        if (word != GenomeWord::Colour) g[word] ^= 1u << bit2;
        if (w.P.ExtraMutations >= 2 && Coin(rnd)) {
            const uint32_t word2 = Draw(rnd, GenomeWords);
            if (word2 != GenomeWord::Colour) {
                g[word2] ^= 1u << bit;
                g[word2] ^= 1u << bit2;  // cancels the first toggle when the bits agree
            }
        }
    }
}

// A change that hit the SPVR field steps the carried drift exponent and
// writes it back into the field.
void SpvrStep(RandomState& rnd, uint32_t& spvr, uint32_t* g) {
    if (Coin(rnd)) {
        if (spvr < 16) ++spvr;
    } else if (spvr > 1) {
        --spvr;
    }
    g[GenomeWord::Control] = ControlField::Spvr.With(g[GenomeWord::Control], spvr - 1u);
}

uint32_t DriftExponent(const World& w, int32_t c, uint32_t parentW0) {
    switch (w.P.SpvrMode) {
        case 2: {
            const uint32_t half = w.MutationRate[size_t(c)] / 2;
            return half < 2 ? 2 : half;
        }
        case 1: return ControlField::Spvr.Of(parentW0) + 1u;
        default: return uint32_t(w.P.SpvrFixed);
    }
}

// Bit positions k and k + 1 change places in every word but the control
// word. Exchanging two entries of the column view is the same as swapping
// the two bits in every word, which is what is done here directly.
void ColumnSwap(RandomState& rnd, uint32_t* g) {
    const uint32_t k = 2 + Draw(rnd, 32);
    if (k + 1 >= 32) return;  // only positions up to 31 exist: a draw of 31 or more swaps nothing
    for (int i = GenomeWord::Control + 1; i < GenomeWords; ++i) {
        const uint32_t differ = ((g[i] >> k) ^ (g[i] >> (k + 1))) & 1u;
        g[i] ^= (differ << k) | (differ << (k + 1));
    }
}

}  // namespace

void Mutate(World& w, RandomState& rnd, uint32_t& spvrNow, uint32_t* g, int32_t c, uint32_t rate, uint32_t parentW0) {
    const uint32_t r = rate & 15u;
    if (w.P.MutationMode == 1) {
        if (DrawPow2(rnd, r) != 0) return;
    } else if (w.P.MutationMode != 2) {
        return;
    }
    WriteEvent(w, c, EvMutation);
    uint32_t word = 0, bit = 0;
    PointChanges(w, rnd, g, word, bit);
    if (word == GenomeWord::Control && ControlField::Spvr.Holds(bit)) SpvrStep(rnd, spvrNow, g);
    spvrNow = DriftExponent(w, c, parentW0);
    NoteSpvrSet();
    if (DrawPow2(rnd, spvrNow) == 0) ColourJitter(w, rnd, g, int32_t(w.D.ColourDrift));
    if (DrawPow2(rnd, r) == 0) ColumnSwap(rnd, g);
}

void Mutate(World& w, RandomState& rnd, uint32_t* g, int32_t c, uint32_t rate, uint32_t parentW0) {
    Mutate(w, rnd, w.D.SpvrNow, g, c, rate, parentW0);
}

void RandomGenome(const World& w, RandomState& rnd, uint32_t* g) {
    GenomeColumns A{}, B{};
    for (int j = 0; j < 32; ++j) {
        uint32_t a = 0;
        a ^= 1u << (4 + Draw(rnd, 4));
        a ^= 1u << (8 + Draw(rnd, 12));
        a ^= 1u << (8 + Draw(rnd, 12));
        a ^= 1u << (27 + Draw(rnd, 4));
        a ^= 1u << (16 + Draw(rnd, 5));
        A[size_t(j)] = a;
    }
    FromColumns(A, B, g);
    g[GenomeWord::Control] = RandomWord(rnd);
    g[GenomeWord::Control] = ControlField::Spvr.With(g[GenomeWord::Control], Draw(rnd, 16));
    g[GenomeWord::Colour] = DrawPow2(rnd, 24);
    ColourJitter(w, rnd, g, 0);
    g[GenomeWord::OutputFlagWeight] = RandomWord(rnd);
    g[GenomeWord::KinOutputFlag] = RandomWord(rnd);
    g[GenomeWord::HormoneWeight] = RandomWord(rnd);
    uint32_t modifier = 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) modifier ^= 1u << Draw(rnd, 32);
    g[GenomeWord::ContextModifier] = modifier;
    g[GenomeWord::ContextSelect12] = 0xFF00F0F0u;
    g[GenomeWord::ContextSelect34] = 0xCCCCAAAAu;
}

}  // namespace qv
