#pragma once
// Clicking a point on any chart of the statistics window picks the clock
// under the pointer: the charts are drawn over the clock, so the value
// of the x axis there is the clock.
#include <QObject>
#include <cstdint>
#include <functional>

namespace qv::app {

class ChartClockPicker : public QObject {
    Q_OBJECT
public:
    // picked is called with the clock of each left click on a chart.
    ChartClockPicker(QObject* parent, std::function<void(int64_t)> picked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int64_t)> picked_;
};

}  // namespace qv::app
