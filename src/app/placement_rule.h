#pragma once
// Where a new window goes among the program's other windows: the rule
// alone, in rectangles, so that the help viewer (a program of its own)
// and the windows here place themselves the same way and a test can
// check it without a screen.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace qv::app {

// The top-left corner that puts a frame of this size inside area as near
// to wanted as it can; a frame larger than area keeps its top-left corner
// (title bar and buttons) inside.
QPoint ClampedPosition(QPoint wanted, QSize frame, QRect area);

// The top-left corner of a frame of size `frame` wholly inside `area`
// that covers none of `keep` (the frames of the windows already open),
// tried beside each of them in turn: right of it, left, below, above,
// level with its top or left edge. Where every such place covers one of
// them, the place inside area that covers least of them, their title bars
// and button strips counting many times over. A frame larger than area
// keeps its top-left corner (title and buttons) inside.
QPoint PlaceBeside(QSize frame, const QList<QRect>& keep, QRect area);

// How much of `keep` a frame at `place` covers, in square pixels.
qint64 CoveredArea(QRect place, const QList<QRect>& keep);

}  // namespace qv::app
