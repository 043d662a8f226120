#pragma once
// Internal to the renderer: the per-mode rule that turns one cell into a
// display value and a colour. Inline so that the redraw loop, which runs it
// for every cell, pays no call per cell.
//
// Every value is limited to the range of the table it indexes, so a cell
// state outside what the simulation produces (a hostile file, odd
// parameters) draws with the table's first or last entry instead of reading
// past it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "picture/colour_tables.h"
#include "picture/display_settings.h"
#include "picture/renderer.h"
#include "sim/colour.h"
#include "sim/world.h"

namespace qv::detail {

inline uint32_t Limit(int64_t v, int64_t low, int64_t high) {
    return uint32_t(std::clamp(v, low, high));
}

// The ESHARE index when sharing is not genetic: the nearest step of
// EnergyStepTable back from ShareAmount (12 -> 0, 200 -> 8, 2048 -> 15).
inline uint32_t ShareFallbackIndex(int32_t shareAmount) {
    if (shareAmount <= 0) return 0;
    const double index = std::trunc(std::log2(double(shareAmount)) * 2.01) - 7.0;
    return Limit(int64_t(index), 0, 16);  // Palette[16 * v] ends at entry 256
}

// What one redraw needs, read once rather than per cell.
struct LookContext {
    const World& w;
    const DisplaySettings& s;
    const ColourTables& t;
    uint32_t shareFallback;

    LookContext(const World& world, const DisplaySettings& settings)
        : w(world), s(settings), t(settings.Colours),
          shareFallback(ShareFallbackIndex(world.P.ShareAmount)) {}

    uint32_t Control(int32_t slot) const { return w.GenomeOf(slot)[GenomeWord::Control]; }
    uint32_t Colour(int32_t slot) const { return w.GenomeOf(slot)[GenomeWord::Colour]; }
    CellLook Palette(uint32_t v) const { return {v, t.Palette[v]}; }
    CellLook PaletteAt(uint32_t v, uint32_t index) const { return {v, t.Palette[index]}; }
    CellLook TwoState(uint32_t v) const { return {v, t.TwoStateColours[v]}; }
};

inline CellLook ExtraLook(const LookContext& c, int32_t slot) {
    const Parameters& p = c.w.P;
    switch (c.s.ExtraOption) {
        case ExtraBcom: return c.TwoState(Limit(c.w.OutputFlag[size_t(slot)], 0, 1));
        case ExtraSsf: return c.TwoState(p.SsfGenetic ? ControlField::Ssf.Of(c.Control(slot)) : Limit(p.SsfDefault, 0, 1));
        case ExtraEBcom: return c.TwoState(p.BcomGenetic ? ControlField::Bcom.Of(c.Control(slot)) : Limit(p.BcomDefault, 0, 1));
        case ExtraECntxt:
            return c.TwoState(p.ContextGenetic ? ControlField::Context.Of(c.Control(slot)) : Limit(p.ContextDefault, 0, 1));
        case ExtraEGtCol:
            return c.TwoState(p.GtColGenetic ? ControlField::JitterAfterKill.Of(c.Control(slot)) : Limit(p.GtColDefault, 0, 1));
        case ExtraSpvr: {
            int64_t v = p.SpvrFixed;
            if (p.SpvrMode == 2)
                v = std::max<int64_t>(c.w.MutationRate[size_t(slot)] / 2, 2);
            else if (p.SpvrMode == 1)
                v = ControlField::Spvr.Of(c.Control(slot));
            const uint32_t limited = Limit(v, 0, 15);
            return c.PaletteAt(limited, 255 - 16 * limited);
        }
        case ExtraHSpeed: {
            const uint32_t v = PopCount(c.Control(slot) & ControlField::HormoneSpeedBits);  // 0..8
            return c.PaletteAt(v, 32 * v);
        }
        case ExtraRadius: return c.Palette(256 - ColourRadius(c.Colour(slot)) * 256 / 137);
        case ExtraStraight: {
            const uint32_t v = p.StraightGenetic ? ControlField::Straight.Of(c.Control(slot)) : Limit(p.StraightFixed, 0, 7);
            return c.PaletteAt(v, 255 - 32 * v);
        }
        case ExtraEShare: {
            const uint32_t v = p.ShareGenetic ? ControlField::Emate.Of(c.Control(slot)) : c.shareFallback;
            return c.PaletteAt(v, 16 * v);
        }
        case ExtraEMate: {
            const uint32_t v = ControlField::Emate.Of(c.Control(slot));
            return c.PaletteAt(v, 16 * v);
        }
        default: {  // EBUD
            const uint32_t v = ControlField::Ebud.Of(c.Control(slot));
            return c.PaletteAt(v, 16 * v);
        }
    }
}

inline uint32_t AgeOf(const World& w, int32_t slot) {
    return uint32_t(w.Clock) + BirthOffset - w.BirthStamp[size_t(slot)];
}

inline uint32_t AgeValue(uint32_t age, int32_t lifespan) {
    if (lifespan <= 0) return 256;  // no scale to fill: every age is at the top
    const uint64_t clamped = std::min<uint64_t>(age, uint64_t(lifespan));
    return uint32_t(clamped * 256 / uint64_t(lifespan));
}

inline uint32_t RelatedValue(uint32_t distance, int32_t range) {
    if (range <= 0) return 256;
    const uint64_t clamped = std::min<uint64_t>(distance, uint64_t(range));
    return 256 - uint32_t(clamped * 256 / uint64_t(range));
}

inline uint32_t RelatedDistanceOf(const World& w, const uint32_t* selected, int32_t slot) {
    const uint32_t* g = w.GenomeOf(slot);
    uint32_t bits = 0;
    for (int i = 0; i < GenomeWords; ++i) bits += PopCount(g[i] ^ selected[i]);
    return bits;
}

template <int Mode>
inline CellLook Look(const LookContext& c, int32_t slot) {
    const World& w = c.w;
    const size_t i = size_t(slot);
    if constexpr (Mode == ModeSpecies) {
        const uint32_t colour = c.Colour(slot);
        return {ColourClass(colour), DisplayedSpeciesColour(colour)};
    } else if constexpr (Mode == ModeEvents) {
        const uint32_t v = Limit(w.EventCode[i], 0, 13);
        return {v, c.t.EventColours[v]};
    } else if constexpr (Mode == ModeEnergy) {
        return c.Palette(Limit(w.Energy[i] / 16, 0, 256));
    } else if constexpr (Mode == ModeMutRate) {
        const uint32_t v = Limit(w.MutationRate[i], 0, 15);
        return c.PaletteAt(v, 255 - 16 * v);
    } else if constexpr (Mode == ModePregnant) {
        return c.TwoState(w.Pregnancy[i] != 0 ? 1u : 0u);
    } else if constexpr (Mode == ModeAge) {
        return c.Palette(AgeValue(AgeOf(w, slot), c.s.View.DisplayLifespan));
    } else if constexpr (Mode == ModeBoost) {
        return c.Palette(Limit(int64_t(w.BoostMap[i]) + 128, 0, 256));
    } else if constexpr (Mode == ModeRelated) {
        return c.Palette(RelatedValue(RelatedDistanceOf(w, c.s.View.SelectedGenome.data(), slot), c.s.RelatedRange));
    } else if constexpr (Mode == ModeAlive) {
        return c.TwoState(w.Alive[i] != 0 ? 1u : 0u);
    } else if constexpr (Mode == ModeHormone) {
        return c.Palette(Limit(w.Hormone[i] / 16, 0, 256));
    } else if constexpr (Mode == ModeGender) {
        return c.TwoState(w.P.GenderOn ? 1u - ControlField::Gender.Of(c.Control(slot)) : 1u);
    } else {
        return ExtraLook(c, slot);
    }
}

// The mask test comes first; dead cells hide in every mode but "Alive".
template <int Mode>
inline bool Hidden(const LookContext& c, int32_t slot) {
    if (c.s.MaskOn && ColourWordDistance(c.Colour(slot), c.s.MaskColour) > c.s.View.MaskThreshold) return true;
    if constexpr (Mode == ModeAlive) {
        return false;
    } else {
        return !c.s.DeadVisible && c.w.Alive[size_t(slot)] == 0;
    }
}

}  // namespace qv::detail
