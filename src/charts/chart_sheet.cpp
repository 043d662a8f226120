#include "charts/chart_sheet.h"

#include <QBuffer>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "charts/statistics_charts.h"

namespace qv::charts {

namespace {

// The grid's cell of chart index, in pixels of the sheet.
QRectF CellOf(size_t index, QSize size) {
    const int across = size.width() > size.height() ? 3 : 2;
    const int down = int((ChartPages.size() + size_t(across) - 1) / size_t(across));
    const double width = double(size.width()) / across, height = double(size.height()) / down;
    return QRectF(double(index % size_t(across)) * width, double(index / size_t(across)) * height, width, height);
}

// Every chart's plot area at the same place in its cell: the widest
// margins any chart's legend and axis labels need, given to all, so that
// the plots of a row and of a column line up.
void LineUpPlotAreas(const std::vector<QChart*>& charts) {
    QMarginsF widest;
    for (QChart* chart : charts) {
        chart->layout()->activate();
        const QRectF whole = chart->rect(), plot = chart->plotArea();
        widest.setLeft(std::max(widest.left(), plot.left() - whole.left()));
        widest.setTop(std::max(widest.top(), plot.top() - whole.top()));
        widest.setRight(std::max(widest.right(), whole.right() - plot.right()));
        widest.setBottom(std::max(widest.bottom(), whole.bottom() - plot.bottom()));
    }
    for (QChart* chart : charts) chart->setPlotArea(chart->rect().marginsRemoved(widest));
}

}  // namespace

QImage ChartSheet(const std::vector<StepStatistics>& points, QSize size) {
    // The scene owns the charts it holds and deletes them with itself.
    QGraphicsScene scene(QRectF(QPointF(0, 0), QSizeF(size)));
    std::vector<QChart*> charts;
    for (size_t i = 0; i < ChartPages.size(); ++i) {
        QChart* chart = ChartPages[i].Build(points);
        // A third of the sheet is too narrow for a row of ten or thirteen
        // names above the plot: Qt would cut them down to their swatches.
        // In a column beside the plot each name is read whole.
        if (chart->legend()->markers().size() > 4) chart->legend()->setAlignment(Qt::AlignRight);
        scene.addItem(chart);
        chart->setGeometry(CellOf(i, size));
        charts.push_back(chart);
    }
    LineUpPlotAreas(charts);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    painter.end();
    return image;
}

QByteArray ChartSheetPng(const std::vector<StepStatistics>& points, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ChartSheet(points, size).save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace qv::charts
