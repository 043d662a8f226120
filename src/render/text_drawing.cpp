/*
 * Sets up a painter for small labels and writes them at a given top-left corner. BeginLabels must
 * come before DrawLabel, which measures with the painter's current font, and the caller ends the
 * painter.
 */
#include "render/text_drawing.h"

#include <QFontMetrics>

#include "render/qt_colour.h"

namespace qv::detail {

QFont LabelFont() {
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    // A 13-pixel text cell, as the labels' 12 to 19 pixel spacing expects.
    font.setPixelSize(11);
    return font;
}

void BeginLabels(QPainter& painter, QImage& image) {
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(LabelFont());
}

void DrawLabel(QPainter& painter, int x, int y, const QString& text, uint32_t colour, int64_t background) {
    const QFontMetrics metrics(painter.font());
    // The cell is as wide as the text's advance, so a filled background covers just the label.
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (background >= 0) painter.fillRect(cell, ToQColor(uint32_t(background)));
    painter.setPen(ToQColor(colour));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

}  // namespace qv::detail
