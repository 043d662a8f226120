#include "app/placement_rule.h"

#include <algorithm>

namespace qv::app {

namespace {

// The gap left between two windows placed side by side.
constexpr int Gap = 4;
// A window's title bar and the row of controls under it, where a window
// placed over it hides the most.
constexpr int TopBand = 64;
constexpr qint64 TopWeight = 16;

// The places beside one window, in the order they are preferred: a
// reader's eye goes right, and a window below keeps the others' titles.
QList<QPoint> PlacesBeside(QRect other, QSize frame) {
    return {{other.right() + 1 + Gap, other.top()},
            {other.left() - Gap - frame.width(), other.top()},
            {other.left(), other.bottom() + 1 + Gap},
            {other.left(), other.top() - Gap - frame.height()}};
}

}  // namespace

QPoint ClampedPosition(QPoint wanted, QSize frame, QRect area) {
    const int x = std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - frame.height()));
    return {x, y};
}

qint64 CoveredArea(QRect place, const QList<QRect>& keep) {
    qint64 covered = 0;
    for (const QRect& other : keep) {
        const QRect both = place.intersected(other);
        if (!both.isEmpty()) covered += qint64(both.width()) * both.height();
    }
    return covered;
}

QPoint PlaceBeside(QSize frame, const QList<QRect>& keep, QRect area) {
    QList<QPoint> candidates;
    for (const QRect& other : keep) candidates << PlacesBeside(other, frame);
    // The corners of the area, for when nothing beside fits.
    candidates << area.topLeft() << QPoint(area.right() - frame.width() + 1, area.top())
               << QPoint(area.left(), area.bottom() - frame.height() + 1)
               << QPoint(area.right() - frame.width() + 1, area.bottom() - frame.height() + 1);
    // The others' title bars and button strips count many times over: a
    // window over them hides what the user reaches for.
    QList<QRect> tops;
    for (const QRect& other : keep)
        tops << QRect(other.topLeft(), QSize(other.width(), std::min(other.height(), TopBand)));
    QPoint best;
    qint64 leastCost = -1;
    for (const QPoint& candidate : candidates) {
        // Pulled inside the area, a place beside may slide over the window
        // it was beside: what it covers is counted where it lands.
        const QRect place(ClampedPosition(candidate, frame, area), frame);
        const qint64 covered = CoveredArea(place, keep);
        const qint64 cost = covered + TopWeight * CoveredArea(place, tops);
        if (leastCost < 0 || cost < leastCost) {
            leastCost = cost;
            best = place.topLeft();
        }
        if (covered == 0) break;
    }
    return best;
}

}  // namespace qv::app
