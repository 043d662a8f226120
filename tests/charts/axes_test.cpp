// The charts' axes and order: ticks on round numbers worked out from the
// 1-2-5 rule, an empty chart without numbers but with its hint, and the
// species stack in the same order whatever the ranks.
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>
#include <memory>

#include "charts/round_ticks.h"
#include "charts/statistics_charts.h"
#include "charts/widget_application.h"

namespace qv::charts {

namespace {

struct TickCase {
    double Low, High;
    int MostTicks;
    double ExpectedLow, ExpectedHigh, ExpectedStep;
    int ExpectedDecimals;
};

class RoundTicksTest : public testing::TestWithParam<TickCase> {};

TEST_P(RoundTicksTest, StepsOfOneTwoOrFiveTimesAPowerOfTen) {
    const TickCase& c = GetParam();
    const RoundScale scale = RoundTicks(c.Low, c.High, c.MostTicks);
    EXPECT_DOUBLE_EQ(scale.Low, c.ExpectedLow);
    EXPECT_DOUBLE_EQ(scale.High, c.ExpectedHigh);
    EXPECT_DOUBLE_EQ(scale.Step, c.ExpectedStep);
    EXPECT_EQ(scale.Decimals, c.ExpectedDecimals);
}

// Each step is the smallest of 1, 2, 5 x 10^n at or above span / mostTicks,
// taken larger while the widened range needs more than mostTicks steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTicksTest,
    testing::Values(TickCase{0, 1, 8, 0, 1, 0.2, 1},            // 0.125 rounds up to 0.2
                    TickCase{0, 8, 8, 0, 8, 1, 0},              // exactly one a step
                    TickCase{0, 8.01, 8, 0, 10, 2, 0},          // 1.001: 2
                    TickCase{0, 173, 8, 0, 200, 50, 0},         // 21.6: 50
                    TickCase{0, 16000, 8, 0, 16000, 2000, 0},   // 2000 exactly
                    TickCase{0, 16001, 8, 0, 20000, 5000, 0},   // 2000.1: 5000
                    TickCase{150, 1230, 8, 0, 1400, 200, 0},    // 135: 200, from 0 to 1400
                    TickCase{0.002, 0.0091, 8, 0.002, 0.01, 0.001, 3},
                    TickCase{5, 5, 8, 5, 6, 0.2, 1},            // empty: one step above
                    TickCase{0, 100, 2, 0, 100, 50, 0},
                    TickCase{0.5, 8.5, 8, 0, 10, 2, 0}));  // 1 widens to 9 steps: 2

std::vector<StepStatistics> Points(std::initializer_list<std::pair<int, uint32_t>> classCells) {
    std::vector<StepStatistics> points(3);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].Clock = int32_t(10 * i);
        points[i].Living = 100 + int32_t(i);
        for (const auto& [c, cells] : classCells) points[i].ClassCells[size_t(c)] = cells;
    }
    return points;
}

QList<QValueAxis*> ValueAxes(const QChart& chart) {
    QList<QValueAxis*> axes;
    for (QAbstractAxis* axis : chart.axes()) axes << qobject_cast<QValueAxis*>(axis);
    return axes;
}

bool ShowsHint(const QChart& chart) {
    for (const QGraphicsItem* item : chart.childItems())
        if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            if (text->text() == EmptyChartHint) return true;
    return false;
}

TEST(ChartAxes, AnEmptyChartHasNoNumbersButAHint) {
    EnsureWidgetApplication();
    for (const ChartPage& page : ChartPages) {
        std::unique_ptr<QChart> chart(page.Build({}));
        for (QValueAxis* axis : ValueAxes(*chart)) {
            ASSERT_NE(axis, nullptr) << page.Name;
            EXPECT_FALSE(axis->labelsVisible()) << page.Name;
        }
        EXPECT_TRUE(ShowsHint(*chart)) << page.Name;
    }
}

TEST(ChartAxes, ARunsChartTicksOnRoundNumbers) {
    EnsureWidgetApplication();
    std::unique_ptr<QChart> chart(PopulationChart(Points({{1, 50}})));
    EXPECT_FALSE(ShowsHint(*chart));
    const QList<QValueAxis*> axes = ValueAxes(*chart);
    ASSERT_EQ(axes.size(), 2);
    for (QValueAxis* axis : axes) {
        EXPECT_TRUE(axis->labelsVisible());
        EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
    }
    // The clock 0..20 and the living cells up to 102, at most eight steps.
    EXPECT_DOUBLE_EQ(axes[0]->tickInterval(), 5);
    EXPECT_DOUBLE_EQ(axes[0]->max(), 20);
    EXPECT_DOUBLE_EQ(axes[1]->tickInterval(), 20);
    EXPECT_DOUBLE_EQ(axes[1]->max(), 120);
}

// Whichever class leads, the stack goes by class number and each area
// keeps its class's colour.
TEST(ChartAxes, TheSpeciesStackKeepsItsOrderAndColours) {
    EnsureWidgetApplication();
    for (const auto& points : {Points({{3, 90}, {7, 10}, {12, 40}}), Points({{3, 10}, {7, 90}, {12, 40}})}) {
        std::unique_ptr<QChart> chart(SpeciesChart(points));
        QStringList names;
        for (QAbstractSeries* series : chart->series()) names << series->name();
        EXPECT_EQ(names, (QStringList{"class 3", "class 7", "class 12"}));
        const auto* first = qobject_cast<QAreaSeries*>(chart->series().value(0));
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first->brush().color(), QColor());
    }
    std::unique_ptr<QChart> a(SpeciesChart(Points({{3, 90}, {7, 10}})));
    std::unique_ptr<QChart> b(SpeciesChart(Points({{3, 10}, {7, 90}})));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(qobject_cast<QAreaSeries*>(a->series()[i])->brush().color(),
                  qobject_cast<QAreaSeries*>(b->series()[i])->brush().color());
}

}  // namespace

}  // namespace qv::charts
