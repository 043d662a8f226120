// The click on a chart, turned into the clock under the pointer.
#include "app/chart_clock_picker.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace qv::app {

ChartClockPicker::ChartClockPicker(QObject* parent, std::function<void(int64_t)> picked)
    : QObject(parent), picked_(std::move(picked)) {
    // The charts' views come and go with the statistics window: the
    // application's filter sees the clicks on whichever exist.
    qApp->installEventFilter(this);
}

bool ChartClockPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton) return false;
    auto* view = qobject_cast<QChartView*>(watched ? watched->parent() : nullptr);
    if (!view || !view->chart() || view->viewport() != watched) return false;
    QChart* chart = view->chart();
    const QPointF inChart = chart->mapFromScene(view->mapToScene(press->position().toPoint()));
    if (!chart->plotArea().contains(inChart)) return false;
    const double clock = chart->mapToValue(inChart).x();
    // After the click is delivered: going to the clock shows and lays out
    // another window, which must not happen inside the chart's own handling.
    if (std::isfinite(clock))
        QTimer::singleShot(0, this, [this, at = int64_t(std::llround(clock))] { picked_(at); });
    return false;
}

}  // namespace qv::app
