#pragma once
// Internal to the render layer: text placed by its top-left corner, as the
// key and the genome panel lay their labels out, optionally on an opaque
// background the size of the text.
#include <QImage>
#include <QPainter>
#include <cstdint>

namespace qv::detail {

// The small sans-serif face both the key and the genome panel use.
QFont LabelFont();

// A painter on the image with the label font and no antialiasing.
void BeginLabels(QPainter& painter, QImage& image);

// Writes text with its top-left corner at (x, y). A background of -1 leaves
// what is underneath; any other value fills the text's cell first.
void DrawLabel(QPainter& painter, int x, int y, const QString& text, uint32_t colour,
               int64_t background = -1);

}  // namespace qv::detail
