/*
 * Turns a run's records into charts over the clock. The line charts describe their curves as a
 * list of Line and leave the building to LineChart, while SpeciesChart stacks its areas itself.
 * Both finish in AddAxes, which must come after the series are in the chart, since it attaches the
 * axes to the series it finds there. Each chart is returned without a parent, so the caller has to
 * take ownership.
 */
#include "charts/statistics_charts.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <functional>
#include <numeric>

#include "charts/round_ticks.h"
#include "picture/colour_tables.h"
#include "render/qt_colour.h"
#include "sim/event_names.h"

namespace qv::charts {

namespace {

using Value = std::function<double(const StepStatistics&)>;

// One curve of a line chart: Of is called once for each record and gives the height at that
// record's clock.
struct Line {
    QString Name;
    Value Of;
    QColor Colour;  // invalid: the chart's theme picks one
};

// Filled on the first call and kept until the program ends, so redrawing charts does not build the
// tables again.
const ColourTables& Colours() {
    static const ColourTables tables = [] {
        ColourTables t;
        InitColourTables(t);
        return t;
    }();
    return tables;
}

// An axis over round numbers covering [low, high].
QValueAxis* RoundAxis(double low, double high) {
    // RoundTicks may widen the range: 0 to 173 becomes 0 to 200 in steps of 50, so the axis must
    // take its Low and High, not the arguments.
    const RoundScale scale = RoundTicks(low, high);
    auto* axis = new QValueAxis;
    axis->setRange(scale.Low, scale.High);
    // Dynamic ticks are counted from the anchor at the given interval; fixed ones would divide the
    // range by a tick count and lose the round steps.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(scale.Low);
    axis->setTickInterval(scale.Step);
    axis->setMinorTickCount(0);
    // Builds a printf format: a step of 0.5 needs one decimal and gives "%.1f".
    axis->setLabelFormat(QString("%.%1f").arg(scale.Decimals));
    return axis;
}

// Before the first time step: no numbers on the axes, which would mean
// nothing, and a line in the plot saying what brings the chart to life.
void ShowEmpty(QChart* chart, QValueAxis* x, QValueAxis* y) {
    for (QValueAxis* axis : {x, y}) {
        axis->setLabelsVisible(false);
        // Two fixed ticks leave just the ends of each axis, without grid lines inside the plot.
        axis->setTickCount(2);
        axis->setTickType(QValueAxis::TicksFixed);
    }
    // A child of the chart, which deletes it along with itself.
    auto* hint = new QGraphicsSimpleTextItem(EmptyChartHint, chart);
    hint->setBrush(QColor(110, 110, 110));
    const auto centre = [chart, hint](const QRectF& plot) {
        hint->setPos(plot.center() - hint->boundingRect().center());
    };
    // The plot area changes whenever the chart is laid out or resized, and the hint has to follow.
    // With the chart as context the connection ends with it.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, centre);
    // The signal comes only on a change, so the first position is set by hand.
    centre(chart->plotArea());
}

// Axes over the clock and the values, on round numbers.
void AddAxes(QChart* chart, const std::vector<StepStatistics>& points, double yMax) {
    // Takes the records to be in clock order: the first and last give the range.
    const double first = points.empty() ? 0 : points.front().Clock;
    const double last = points.empty() ? 0 : points.back().Clock;
    // At least one clock unit wide, so a single record at clock 40 gets an axis from 40 to 41.
    QValueAxis* x = RoundAxis(first, std::max(last, first + 1));
    x->setTitleText("clock");
    // Values that are all 0 still get an axis from 0 to 1.
    QValueAxis* y = RoundAxis(0, std::max(1.0, yMax));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The chart now owns the axes, but a series follows their scale only once attached to both.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    if (points.empty()) ShowEmpty(chart, x, y);
}

// All lines share one vertical axis, scaled to the greatest value of any of them. Without records
// the series are still added, empty, so the legend keeps its names.
QChart* LineChart(const QString& title, const std::vector<StepStatistics>& points, const std::vector<Line>& lines) {
    auto* chart = new QChart;
    chart->setTitle(title);
    double yMax = 0;
    for (const Line& line : lines) {
        auto* series = new QLineSeries;
        series->setName(line.Name);
        QList<QPointF> xy;
        xy.reserve(qsizetype(points.size()));
        for (const StepStatistics& p : points) {
            const double v = line.Of(p);
            yMax = std::max(yMax, v);
            xy.append(QPointF(p.Clock, v));
        }
        // Handing over all points at once avoids a change signal for each.
        series->replace(xy);
        // After addSeries, which gives the series the theme's colours.
        chart->addSeries(series);
        if (line.Colour.isValid()) series->setPen(QPen(line.Colour, 1.5));
    }
    AddAxes(chart, points, yMax);
    return chart;
}

}  // namespace

// The empty last member of each entry is an invalid colour, which leaves the choice to the theme.
QChart* PopulationChart(const std::vector<StepStatistics>& points) {
    return LineChart("Cells", points,
                     {{"living", [](const StepStatistics& s) { return double(s.Living); }, {}},
                      {"pregnant", [](const StepStatistics& s) { return double(s.Pregnant); }, {}}});
}

QChart* EnergyChart(const std::vector<StepStatistics>& points) {
    return LineChart("Mean energy (%)", points,
                     {{"mean energy", [](const StepStatistics& s) { return s.MeanEnergyPercent; }, {}}});
}

QChart* DiversityChart(const std::vector<StepStatistics>& points) {
    return LineChart("Colour classes of 10 cells or more", points,
                     {{"classes", [](const StepStatistics& s) { return double(s.ColourClassesOf10); }, {}}});
}

QChart* EventsChart(const std::vector<StepStatistics>& points) {
    std::vector<Line> lines;
    // One index serves names, counts and colours, so the three must keep the same order. The
    // lambda copies e because it is called after the loop has moved on.
    for (size_t e = 0; e < EventNames.size(); ++e)
        lines.push_back({EventNames[e], [e](const StepStatistics& s) { return double(s.Events[e]); },
                         ToQColor(Colours().EventColours[e])});
    return LineChart("Events per time step", points, lines);
}

QChart* RegulationChart(const std::vector<StepStatistics>& points) {
    return LineChart("Regulation", points,
                     {{"Fight Limit", [](const StepStatistics& s) { return double(s.FightLimit); }, {}},
                      {"energy tax", [](const StepStatistics& s) { return double(s.EnergyTax); }, {}},
                      {"move cost", [](const StepStatistics& s) { return double(s.MoveCost); }, {}},
                      {"hormone gap", [](const StepStatistics& s) { return double(s.HormoneGap); }, {}}});
}

// Ranks by the sum over all records, not by the latest one. With totals of 20 for class 1 and 50
// each for classes 3 and 7, a count of 2 gives 3, 7.
std::vector<int> MostNumerousClasses(const std::vector<StepStatistics>& points, size_t count) {
    std::array<uint64_t, ClassCount> total{};
    for (const StepStatistics& p : points)
        for (int c = 0; c < ClassCount; ++c) total[size_t(c)] += p.ClassCells[size_t(c)];
    std::vector<int> classes(ClassCount);
    std::iota(classes.begin(), classes.end(), 0);
    // ties go to the lower class, so the choice does not flicker
    std::stable_sort(classes.begin(), classes.end(), [&](int a, int b) { return total[size_t(a)] > total[size_t(b)]; });
    // Classes that never held a cell are dropped, so the result may be shorter than count, and is
    // empty without records.
    classes.erase(std::remove_if(classes.begin(), classes.end(), [&](int c) { return total[size_t(c)] == 0; }),
                  classes.end());
    if (classes.size() > count) classes.resize(count);
    return classes;
}

QChart* SpeciesChart(const std::vector<StepStatistics>& points) {
    auto* chart = new QChart;
    chart->setTitle("The ten most numerous colour classes");
    // The height of the stack so far at each record, where the next area begins. If the first two
    // classes have 30 and 12 cells at a record, their bands run from 0 to 30 and from 30 to 42.
    std::vector<double> below(points.size(), 0.0);
    double yMax = 0;
    // Stacked by class number, not by rank: a class keeps its place in the
    // stack (and its colour) while the ranks change from update to update.
    std::vector<int> shown = MostNumerousClasses(points, 10);
    std::sort(shown.begin(), shown.end());
    for (int c : shown) {
        // An area series does not own its two lines: they are its children.
        auto* area = new QAreaSeries;
        auto* lower = new QLineSeries(area);
        auto* upper = new QLineSeries(area);
        for (size_t i = 0; i < points.size(); ++i) {
            const double top = below[i] + points[i].ClassCells[size_t(c)];
            lower->append(points[i].Clock, below[i]);
            upper->append(points[i].Clock, top);
            below[i] = top;
            // Ends as the highest total of the shown classes, so the whole stack fits under the
            // axis.
            yMax = std::max(yMax, top);
        }
        area->setUpperSeries(upper);
        area->setLowerSeries(lower);
        area->setName(QString("class %1").arg(c));
        chart->addSeries(area);
        // After addSeries, which would give the area the theme's colour.
        const QColor colour = ToQColor(Colours().ClassColours[size_t(c)]);
        area->setBrush(colour);
        area->setPen(QPen(colour.darker(130), 0.5));
    }
    AddAxes(chart, points, yMax);
    return chart;
}

}  // namespace qv::charts
