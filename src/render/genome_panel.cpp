/*
 * Draws one genome as rows of 32 boxes with labels and a few derived figures, and turns a click on
 * the surface into a selected cell. DrawGenomePanel takes each row's word from GenomeRowWord and
 * its place from GenomeRowTop and GenomeBoxLeft. SelectBiot finds the slot through SlotAtPixel,
 * stores its genome in the view and updates the settings that depend on the selection.
 */
#include "render/genome_panel.h"

#include <QPainter>
#include <array>
#include <cstdio>

#include "render/qt_colour.h"
#include "render/text_drawing.h"
#include "sim/arith.h"
#include "sim/parameters.h"
#include "sim/world.h"

namespace qv {

namespace {

constexpr uint32_t Aqua = 0xFFFF00, Yellow = 0x00FFFF, Red = 0x0000FF, White = 0xFFFFFF;

// Indexed by panel row, like RightLabels, GroupEnds and the words in GenomeRowWord; moving a row
// means changing all of them together.
constexpr std::array<const char*, GenomePanelRows> LeftLabels = {
    "Data", "Species", "Preg", "Gender", "Own", "Energy", "Own", "Hormone", "Other", "Other", "Energy",
    "Other", "Hormone", "Other", "", "", "", "", "", "", "Action", "", "", "", "", "Horm", "O/P",
    "Flags", "Cntxt", "", "", "", "", "", ""};

constexpr std::array<const char*, GenomePanelRows> RightLabels = {
    "", "", "", "", "1", "2", "1", "2", "Dead", "1", "2", "1", "2", "Alien", "Enemy", "Gender", "G2",
    "Preg", "HGap", "Central", "Rest", "Swap", "Avoid", "Fight", "Mate", "Adj", "Flag", "Mod", "Mod",
    "Sel12", "Sel34", "1", "2", "3", "4"};

// After these rows a 2-pixel gap groups the pattern.
constexpr std::array<int, 7> GroupEnds = {3, 7, 10, 19, 24, 25, 27};

bool ValidRow(int row) { return row >= 0 && row < GenomePanelRows; }

int OnesOf(const uint32_t* genome) {
    int ones = 0;
    for (int i = 0; i < GenomeWords; ++i) ones += int(PopCount(genome[i]));
    return ones;
}

void DrawRowBoxes(QPainter& painter, uint32_t word, int top) {
    for (int box = 0; box < 32; ++box) {
        // Bit 31 is the leftmost box, so a word reads as it would be written in binary.
        const bool set = ((word >> (31 - box)) & 1u) != 0;
        painter.fillRect(GenomeBoxLeft(box), top, 8, 7, ToQColor(set ? Yellow : Red));
    }
}

}  // namespace

int GenomeRowWord(int row) {
    using namespace GenomeWord;
    // The own inputs, the neighbour inputs, the action weights and the
    // context, each group with the words of its kind that came later.
    static constexpr std::array<int, GenomePanelRows> RowWords = {
        Control, Colour, OwnPregnant, OwnFemale, OwnEnergyMid, OwnEnergyHigh, OwnHormoneMid,
        OwnHormoneHigh, NeighbourEmpty, NeighbourEnergyMid, NeighbourEnergyHigh, KinHormoneMid,
        KinHormoneHigh, OtherSpecies, Related, OtherGenderOwnMale, OtherGenderOwnFemale,
        NeighbourPregnant, AlienHormoneGap, AlienCentral, WeightRest, WeightSwap, WeightAvoid,
        WeightFight, WeightShare, HormoneWeight, KinOutputFlag, OutputFlagWeight, ContextModifier,
        ContextSelect12, ContextSelect34, ContextInput1, ContextInput2, ContextInput3, ContextInput4};
    // The -1 is no usable index. DrawGenomePanel uses the result unchecked, which holds because
    // its loop stays within the panel's rows.
    return ValidRow(row) ? RowWords[size_t(row)] : -1;
}

int GenomeRowTop(int row) {
    // Row 8 lies after the groups ending at 3 and 7, so its top is 12 * 8 + 6 + 4 = 106.
    int top = 12 * row + 6;
    for (int end : GroupEnds)
        if (row > end) top += 2;
    return top;
}

// Each four boxes are followed by 2 extra pixels: box 5 starts at 248 + 60 + 2 = 310.
int GenomeBoxLeft(int box) { return 248 + 12 * box + 2 * (box / 4); }

const char* GenomeRowLeftLabel(int row) { return ValidRow(row) ? LeftLabels[size_t(row)] : ""; }
const char* GenomeRowRightLabel(int row) { return ValidRow(row) ? RightLabels[size_t(row)] : ""; }

std::string EMateText(const uint32_t* genome) {
    char text[32];
    std::snprintf(text, sizeof text, "EMATE %4d", EnergyStepTable[ControlField::Emate.Of(genome[GenomeWord::Control])]);
    return text;
}

std::string EBudText(const uint32_t* genome) {
    char text[32];
    std::snprintf(text, sizeof text, "EBUD  %4d", EnergyStepTable[ControlField::Ebud.Of(genome[GenomeWord::Control])]);
    return text;
}

std::string OnesText(const uint32_t* genome) {
    char text[32];
    // 1120 is 35 words of 32 bits, so 560 set bits read as 50.0%.
    std::snprintf(text, sizeof text, "Ones %5.1f%%", 100.0 * OnesOf(genome) / 1120.0);
    return text;
}

void DrawGenomePanel(QImage& surface, const uint32_t* genome, bool clearWholeImage) {
    QPainter painter;
    detail::BeginLabels(painter, surface);
    // The smaller rectangle must still cover the whole panel: the last box ends at x 642 and the
    // last row's boxes at y 435. Widening the layout beyond 650 x 460 would leave old pixels
    // behind.
    if (clearWholeImage)
        painter.fillRect(surface.rect(), Qt::black);
    else
        painter.fillRect(QRect(30, 0, 620, 460), Qt::black);
    // The panel's area is black by now, so the labels need no background of
    // their own (which would clip the descenders of the row above).
    for (int row = 0; row < GenomePanelRows; ++row) {
        const int top = GenomeRowTop(row);
        DrawRowBoxes(painter, genome[GenomeRowWord(row)], top);
        detail::DrawLabel(painter, 145, top - 3, QString::fromLatin1(LeftLabels[size_t(row)]), Aqua);
        detail::DrawLabel(painter, 200, top - 3, QString::fromLatin1(RightLabels[size_t(row)]), Aqua);
    }
    detail::DrawLabel(painter, 39, 0, QStringLiteral("Biot Genetic Pattern"), Yellow);
    detail::DrawLabel(painter, 45, 36, QStringLiteral("S Colour"), White);
    detail::DrawLabel(painter, 45, 272, QString::fromStdString(EMateText(genome)), White);
    detail::DrawLabel(painter, 45, 284, QString::fromStdString(EBudText(genome)), White);
    detail::DrawLabel(painter, 45, 308, QString::fromStdString(OnesText(genome)), White);
    // Only the low 24 bits are colour, so the rest is masked off for the swatch.
    painter.fillRect(100, 36, 12, 12, ToQColor(genome[GenomeWord::Colour] & 0xFFFFFF));
    painter.end();
}

int32_t SlotAtPixel(const World& w, const SurfaceView& v, int32_t x, int32_t y) {
    // Avoids dividing by zero when the world has no cell size.
    const int32_t size = w.BiotSize > 0 ? w.BiotSize : 1;
    // Undoes the pan that drawing adds. With 100 columns panned by 30, screen cell 10 is column 10
    // + 100 - 30 = 80, and drawing puts column 80 back at 110 - 100 = 10.
    const int32_t column = NonNegativeRemainder(int64_t(x / size) + w.Columns - v.PanColumns, w.Columns);
    const int32_t row = NonNegativeRemainder(int64_t(y / size) + w.Rows - v.PanRows, w.Rows);
    return w.SlotAt(column, row);
}

SelectionResult SelectBiot(const World& w, DisplaySettings& s, int32_t x, int32_t y) {
    SelectionResult result;
    result.Slot = SlotAtPixel(w, s.View, x, y);
    const uint32_t* genome = w.GenomeOf(result.Slot);
    CopyUsedWords(s.View.SelectedGenome.data(), genome);
    s.SelectedCell = result.Slot;
    s.MaskColour = genome[GenomeWord::Colour];
    // Related distances are measured from the selected genome, so the old range no longer applies;
    // UpdateRelatedRange recomputes it at the next Related redraw.
    s.RelatedRangeStale = true;
    InvalidateShownColours(s);
    if (s.DisplayMode != ModeBiots && s.DisplayMode != ModeRelated) {
        // Read before the mask is set, so the result is true only when this selection turned it
        // on. In the Biots and Related displays the mask stays as it was.
        result.MaskSwitchedOn = !s.MaskOn;
        s.MaskOn = true;
    }
    return result;
}

}  // namespace qv
