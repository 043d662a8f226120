/*
 * Draws a chart of the last histogram from filled rectangles and text labels. DrawKey clears the
 * image to the menu colour, and ModeKey picks the drawing function for the mode, passing on to
 * ExtraKey for the Extra options. Those functions put down the grid first and then bars and labels
 * over it. They paint through a KeyCanvas, which owns the painter and takes bar lengths from the
 * settings' histogram, so the histogram must be counted before a key is drawn.
 */
#include "render/key_legend.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <cstdio>

#include "render/qt_colour.h"
#include "render/text_drawing.h"
#include "sim/event_names.h"
#include "sim/parameters.h"
#include "sim/world.h"

namespace qv {

namespace {

constexpr uint32_t Aqua = 0xFFFF00, Teal = 0x808000, White = 0xFFFFFF, Red = 0x0000FF, Black = 0;
constexpr int BarLeft = 10;
constexpr int SummaryX = 13, SummaryY = 276;

// One key being drawn: rectangles include their left and top edge and
// exclude their right and bottom edge, as do the lines.
class KeyCanvas {
public:
    // Only a reference to the settings is kept, so they must outlive the canvas; the painter stays
    // open on the image until the destructor ends it.
    KeyCanvas(QImage& key, const DisplaySettings& s) : s_(s) { detail::BeginLabels(painter_, key); }
    ~KeyCanvas() { painter_.end(); }

    void Fill(int left, int top, int right, int bottom, uint32_t colour) {
        // An empty or reversed rectangle draws nothing. QRect takes a width and a height here,
        // which leaves out the right and bottom edges.
        if (right > left && bottom > top)
            painter_.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
    }
    void Frame(int left, int top, int right, int bottom, uint32_t colour) {
        Fill(left, top, right, top + 1, colour);
        Fill(left, bottom - 1, right, bottom, colour);
        Fill(left, top, left + 1, bottom, colour);
        Fill(right - 1, top, right, bottom, colour);
    }
    void HLine(int x0, int x1, int y, uint32_t colour) { Fill(x0, y, x1, y + 1, colour); }
    void VLine(int x, int y0, int y1, uint32_t colour) { Fill(x, y0, x + 1, y1, colour); }
    void Pixel(int x, int y, uint32_t colour) { Fill(x, y, x + 1, y + 1, colour); }

    // A bar of the bin's length from x 10, rows top..bottom-1.
    void Bar(int bin, int top, int bottom, uint32_t colour) {
        Fill(BarLeft, top, BarLeft + KeyBarLength(s_, bin), bottom, colour);
    }
    void OutlinedBar(int bin, int top, int bottom, uint32_t colour) {
        Bar(bin, top, bottom, colour);
        // An empty bin has length 1, so the left and right edges fall on the same column and just
        // a white line at x 10 shows.
        Frame(BarLeft, top, BarLeft + KeyBarLength(s_, bin), bottom, White);
    }

    void OnMenu(int x, int y, const std::string& text) { Text(x, y, text, s_.MenuColour); }
    void OnBlack(int x, int y, const std::string& text) { Text(x, y, text, Black); }
    void Summary(const std::string& text) { OnBlack(SummaryX, SummaryY, text); }

    const DisplaySettings& Settings() const { return s_; }

private:
    void Text(int x, int y, const std::string& text, uint32_t background) {
        // The label's background is opaque and wipes out the grid lines beneath it, so labels must
        // come after the frame.
        detail::DrawLabel(painter_, x, y, QString::fromStdString(text), Aqua, background);
    }

    QPainter painter_;
    const DisplaySettings& s_;
};

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The format must read a long long, as %lld does; smaller integers are widened to that by the
// parameter.
std::string FormatInt(const char* format, long long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The values are 0 and 1, so the mean is the share of cells with value 1: a mean of 0.25 gives
// "25.0 %".
std::string TwoStateSummary(const DisplaySettings& s) { return Format("%.1f %%", 100.0 * s.Histogram.Mean); }

// The mean of a 0..256 scale in percent (100/256 = 0.390625).
std::string MeanPercentSummary(const DisplaySettings& s) {
    return Format("Av: %.1f %%", s.Histogram.Mean * 0.390625);
}

// A range test, so it holds only while the two-state options are numbered without others between
// ExtraBcom and ExtraEGtCol.
bool TwoStateExtra(int option) { return option >= ExtraBcom && option <= ExtraEGtCol; }

void Frame(KeyCanvas& k) {
    // A tenfold count lengthens a bar by about 9.7 pixels, close to the spacing of these lines: a
    // count of 100 gives length 21, whose last pixel is at x 30, and 1000 gives 31, ending at x
    // 40.
    for (int x : {13, 21, 30, 40, 49}) k.VLine(x, 8, 264, White);
    k.Frame(4, 274, 79, 291, Teal);
}

void Spectrum(KeyCanvas& k) {
    for (int y : {8, 72, 136, 200, 264}) k.HLine(10, 65, y, White);
    Frame(k);
    const DisplaySettings& s = k.Settings();
    for (int i = 0; i < PaletteSize; ++i) {
        // Value 0 lies at y 264 and value 256 at y 8, so the five horizontal lines mark 0, 64,
        // 128, 192 and 256.
        const int length = KeyBarLength(s, i), y = 264 - i;
        k.HLine(BarLeft, BarLeft + length, y, s.Colours.Palette[size_t(i)]);
        // The bar's last pixel is at x 9 + length, so one column stays free between it and the red
        // dot.
        k.Pixel(11 + length, y, Red);
    }
}

void TwoState(KeyCanvas& k, const char* label0, const char* label1) {
    Frame(k);
    const DisplaySettings& s = k.Settings();
    k.OnBlack(10, 125, label0);
    k.Bar(0, 140, 160, s.Colours.TwoStateColours[0]);
    k.OnBlack(10, 85, label1);
    k.Bar(1, 100, 120, s.Colours.TwoStateColours[1]);
    k.Summary(TwoStateSummary(s));
}

void SpeciesKey(KeyCanvas& k) {
    Frame(k);
    const DisplaySettings& s = k.Settings();
    // Bars are 4 rows high without gaps: class 0 fills y 8 to 11, class 1 fills y 12 to 15.
    for (int c = 0; c < ClassCount; ++c) k.Bar(c, 4 * c + 8, 4 * c + 12, s.Colours.ClassColours[size_t(c)]);
    k.Summary(KeySummaryText(s, ModeSpecies));
}

void EventsKey(KeyCanvas& k) {
    Frame(k);
    for (int e = 0; e < EventCodeCount; ++e) k.OnMenu(10, 5 + 19 * e, EventNames[size_t(e)]);
    // A second loop, because label e + 1 starts at y 19e + 24, the last row of bar e; drawn in one
    // loop, its background would erase that bar's bottom outline.
    for (int e = 0; e < EventCodeCount; ++e)
        k.OutlinedBar(e, 19 * e + 18, 19 * e + 25, k.Settings().Colours.EventColours[size_t(e)]);
}

void MeanPercentKey(KeyCanvas& k) {
    Spectrum(k);
    k.Summary(MeanPercentSummary(k.Settings()));
}

void MutRateKey(KeyCanvas& k) {
    Frame(k);
    for (int r = 0; r < 16; ++r) {
        // Bin 0 is at the top (y 6) in palette entry 255, bin 15 at the bottom (y 246) in entry
        // 15.
        k.Bar(r, 16 * r + 6, 16 * r + 18, k.Settings().Colours.Palette[size_t(255 - 16 * r)]);
        k.OnBlack(59, 16 * r + 6, FormatInt("-%lld", r));
    }
    k.Summary(KeySummaryText(k.Settings(), ModeMutRate));
}

void AgeKey(KeyCanvas& k) {
    Spectrum(k);
    k.OnMenu(35, 10, FormatInt("%lld", k.Settings().View.DisplayLifespan));
    k.Summary(KeySummaryText(k.Settings(), ModeAge));
}

void BoostKey(KeyCanvas& k) {
    Spectrum(k);
    k.OnMenu(35, 8, "Max");
    // Sits just below the line at y 136, the row of palette entry 128.
    k.OnMenu(35, 141, "Zero");
    k.OnMenu(35, 248, "Neg");
}

void RelatedKey(KeyCanvas& k) {
    Spectrum(k);
    k.OnMenu(35, 10, "100%");
    k.OnMenu(35, 248, RelatedBottomLabel(k.Settings().RelatedRange));
}

void SpvrKey(KeyCanvas& k) {
    Frame(k);
    // Runs downwards from bin 0 at y 24, so the low bins are at the "Hi SpVar" end.
    for (int v = 0; v < 16; ++v) k.Bar(v, 14 * v + 24, 14 * v + 36, k.Settings().Colours.Palette[size_t(255 - 16 * v)]);
    k.OnBlack(15, 6, "Hi SpVar");
    k.OnBlack(15, 248, "Low SpVar");
}

void HSpeedKey(KeyCanvas& k) {
    Frame(k);
    // Runs upwards: bin 0 starts at y 216 and bin 8 at y 32. Bin 8 uses entry 256, so the palette
    // needs at least 257 entries.
    for (int v = 0; v <= 8; ++v) k.Bar(v, 216 - 23 * v, 236 - 23 * v, k.Settings().Colours.Palette[size_t(32 * v)]);
    k.OnMenu(10, 8, "High");
    k.OnMenu(10, 250, "Low");
}

void StraightKey(KeyCanvas& k) {
    Frame(k);
    // Here bin 0 is the top bar, next to "High", and bin 7 starts at y 203 in palette entry 31.
    for (int v = 0; v < 8; ++v) k.Bar(v, 23 * v + 42, 23 * v + 62, k.Settings().Colours.Palette[size_t(255 - 32 * v)]);
    k.OnMenu(10, 8, "High");
    k.OnMenu(10, 250, "Low");
}

void EnergyStepKey(KeyCanvas& k) {
    for (int y : {264, 136, 8}) k.HLine(10, 65, y, White);
    Frame(k);
    for (int v = 0; v < 16; ++v) {
        k.OnBlack(54, 246 - 16 * v, FormatInt("%lld", EnergyStepTable[size_t(v)]));
        // Step 0 is at the bottom (y 248 to 262) and step 15 at the top (y 8 to 22), each beside
        // its figure from EnergyStepTable.
        k.OutlinedBar(v, 248 - 16 * v, 263 - 16 * v, k.Settings().Colours.Palette[size_t(16 * v)]);
    }
}

void ExtraKey(KeyCanvas& k) {
    switch (k.Settings().ExtraOption) {
        case ExtraBcom:
        case ExtraSsf: TwoState(k, "Off", "On"); break;
        case ExtraEBcom:
        case ExtraECntxt:
        case ExtraEGtCol: TwoState(k, "Disable", "Enable"); break;
        case ExtraSpvr: SpvrKey(k); break;
        case ExtraHSpeed: HSpeedKey(k); break;
        case ExtraRadius: MeanPercentKey(k); break;
        case ExtraStraight: StraightKey(k); break;
        case ExtraEShare:
        case ExtraEMate:
        case ExtraEBud: EnergyStepKey(k); break;
        default: break;
    }
}

void ModeKey(KeyCanvas& k, int mode) {
    switch (mode) {
        case ModeSpecies: SpeciesKey(k); break;
        case ModeEvents: EventsKey(k); break;
        case ModeEnergy:
        case ModeHormone: MeanPercentKey(k); break;
        case ModeMutRate: MutRateKey(k); break;
        case ModePregnant: TwoState(k, "Not", "Pregnant"); break;
        case ModeAge: AgeKey(k); break;
        case ModeBoost: BoostKey(k); break;
        case ModeRelated: RelatedKey(k); break;
        case ModeAlive: TwoState(k, "Dead", "Alive"); break;
        case ModeGender: TwoState(k, "Male", "Female"); break;
        case ModeExtra: ExtraKey(k); break;
        default: break;  // Biots: the name and the empty image
    }
}

}  // namespace

int KeyBarLengthFor(uint32_t count) {
    if (count == 0) return 1;
    // A count of 1 gives 2.52, cut to 2, so a single cell still shows longer than an empty bin;
    // 26496 gives 45. The conversion to double keeps the division from dropping fractions, and
    // zero is handled above because it has no logarithm.
    return int(std::trunc(std::log(double(count) / 26496.0) * 4.22 + 45.5));
}

int KeyBarLength(const DisplaySettings& s, int bin) {
    // A bin outside the histogram is drawn like an empty one instead of reading past the array.
    if (bin < 0 || bin >= PaletteSize) return 1;
    return KeyBarLengthFor(s.Histogram.Counts[size_t(bin)]);
}

std::string KeyTitle(const DisplaySettings& s) {
    // Goes by s.DisplayMode, whereas DrawKey goes by its mode argument; the names agree when the
    // two modes do.
    return s.DisplayMode == ModeExtra ? ExtraOptionName(s.ExtraOption) : DisplayModeName(s.DisplayMode);
}

std::string KeySummaryText(const DisplaySettings& s, int mode) {
    switch (mode) {
        case ModeSpecies: {
            int classesHeld = 0;
            // Counts of 10, 9 and 300 would add 2 to the number of classes held.
            for (int c = 0; c < ClassCount; ++c)
                if (s.Histogram.Counts[size_t(c)] >= 10) ++classesHeld;
            return FormatInt("%lld / 64", classesHeld);
        }
        case ModeEnergy:
        case ModeHormone: return MeanPercentSummary(s);
        case ModeMutRate: return Format("Av. -%.1f", s.Histogram.Mean);
        case ModePregnant:
        case ModeAlive:
        case ModeGender: return TwoStateSummary(s);
        case ModeAge: return Format("Av: %.1f", s.Histogram.Mean);
        case ModeExtra:
            if (TwoStateExtra(s.ExtraOption)) return TwoStateSummary(s);
            if (s.ExtraOption == ExtraRadius) return MeanPercentSummary(s);
            return "";
        default: return "";
    }
}

std::string RelatedBottomLabel(int32_t relatedRange) {
    // The division drops fractions before the subtraction, so the figure rounds up: a range of 560
    // gives 50%, and 300 gives 100 - 26 = 74%. Widening first keeps the product from overflowing.
    return FormatInt("%lld%%", 100 - (int64_t(relatedRange) * 100 / 1120));
}

void DrawKeyFrame(QImage& key) {
    // Declared before the canvas that refers to it, so it is destroyed after it.
    const DisplaySettings none;
    KeyCanvas k(key, none);
    Frame(k);
}

void DrawKeySpectrum(QImage& key, const DisplaySettings& s) {
    KeyCanvas k(key, s);
    Spectrum(k);
}

void DrawKeyTwoState(QImage& key, const DisplaySettings& s, const char* label0, const char* label1) {
    KeyCanvas k(key, s);
    TwoState(k, label0, label1);
}

std::string DrawKey(QImage& key, const DisplaySettings& s, int mode) {
    {
        // The block around the canvas ends the painter before the title is built and returned.
        KeyCanvas k(key, s);
        k.Fill(0, 0, KeyWidth, KeyHeight, s.MenuColour);
        ModeKey(k, mode);
    }
    return mode == ModeExtra ? ExtraOptionName(s.ExtraOption) : DisplayModeName(mode);
}

}  // namespace qv
