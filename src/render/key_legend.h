#pragma once
// The key legend: an 81 x 293 chart of the last redraw's histogram, one bar
// per display value whose length grows with the logarithm of its count.
#include <QImage>
#include <cstdint>
#include <string>

#include "picture/display_settings.h"

namespace qv {


inline constexpr int KeyWidth = 81;
inline constexpr int KeyHeight = 293;

// 1 for an empty bin, else trunc(ln(count / 26496) * 4.22 + 45.5).
int KeyBarLengthFor(uint32_t count);
int KeyBarLength(const DisplaySettings& s, int bin);

// The name above the key (DMode2Label): the extra option's text in "Extra",
// trailing blanks included, else the display mode's.
std::string KeyTitle(const DisplaySettings& s);

// The figure in the key's summary box for the display ("" where it has none):
// "%d / 64" classes holding at least 10 cells, "Av: %.1f %" and the like.
std::string KeySummaryText(const DisplaySettings& s, int mode);

// The Related key's bottom label: the relatedness at the foot of the scale.
std::string RelatedBottomLabel(int32_t relatedRange);

// The parts of a key, exposed so that each can be checked on its own.
void DrawKeyFrame(QImage& key);
void DrawKeySpectrum(QImage& key, const DisplaySettings& s);
void DrawKeyTwoState(QImage& key, const DisplaySettings& s, const char* label0,
                     const char* label1);

// Draws the whole key for the display mode; returns the name of the display.
std::string DrawKey(QImage& key, const DisplaySettings& s, int mode);

}  // namespace qv
