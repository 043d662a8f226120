#include "charts/statistics_charts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <functional>
#include <numeric>

#include "picture/colour_tables.h"
#include "render/qt_colour.h"
#include "sim/event_names.h"

namespace qv::charts {

namespace {

using Value = std::function<double(const StepStatistics&)>;

struct Line {
    QString Name;
    Value Of;
    QColor Colour;  // invalid: the chart's theme picks one
};

const ColourTables& Colours() {
    static const ColourTables tables = [] {
        ColourTables t;
        InitColourTables(t);
        return t;
    }();
    return tables;
}

// Axes over the clock and the values, fitted to the series.
void AddAxes(QChart* chart, double yMax) {
    auto* x = new QValueAxis;
    x->setTitleText("clock");
    x->setLabelFormat("%d");
    auto* y = new QValueAxis;
    y->setRange(0, std::max(1.0, yMax * 1.05));
    y->applyNiceNumbers();
    y->setLabelFormat("%g");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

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
        series->replace(xy);
        if (line.Colour.isValid()) series->setPen(QPen(line.Colour, 1.5));
        chart->addSeries(series);
    }
    AddAxes(chart, yMax);
    return chart;
}

}  // namespace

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

std::vector<int> MostNumerousClasses(const std::vector<StepStatistics>& points, size_t count) {
    std::array<uint64_t, ClassCount> total{};
    for (const StepStatistics& p : points)
        for (int c = 0; c < ClassCount; ++c) total[size_t(c)] += p.ClassCells[size_t(c)];
    std::vector<int> classes(ClassCount);
    std::iota(classes.begin(), classes.end(), 0);
    // ties go to the lower class, so the choice does not flicker
    std::stable_sort(classes.begin(), classes.end(), [&](int a, int b) { return total[size_t(a)] > total[size_t(b)]; });
    classes.erase(std::remove_if(classes.begin(), classes.end(), [&](int c) { return total[size_t(c)] == 0; }),
                  classes.end());
    if (classes.size() > count) classes.resize(count);
    return classes;
}

QChart* SpeciesChart(const std::vector<StepStatistics>& points) {
    auto* chart = new QChart;
    chart->setTitle("The ten most numerous colour classes");
    std::vector<double> below(points.size(), 0.0);
    double yMax = 0;
    for (int c : MostNumerousClasses(points, 10)) {
        // An area series does not own its two lines: they are its children.
        auto* area = new QAreaSeries;
        auto* lower = new QLineSeries(area);
        auto* upper = new QLineSeries(area);
        for (size_t i = 0; i < points.size(); ++i) {
            const double top = below[i] + points[i].ClassCells[size_t(c)];
            lower->append(points[i].Clock, below[i]);
            upper->append(points[i].Clock, top);
            below[i] = top;
            yMax = std::max(yMax, top);
        }
        area->setUpperSeries(upper);
        area->setLowerSeries(lower);
        area->setName(QString("class %1").arg(c));
        const QColor colour = ToQColor(Colours().ClassColours[size_t(c)]);
        area->setBrush(colour);
        area->setPen(QPen(colour.darker(130), 0.5));
        chart->addSeries(area);
    }
    AddAxes(chart, yMax);
    return chart;
}

}  // namespace qv::charts
