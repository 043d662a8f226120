#include "app/statistics_window.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_seams.h"
#include "app/main_window.h"
#include "app/session.h"
#include "app/window_placement.h"
#include "charts/chart_sheet.h"
#include "charts/statistics_charts.h"

namespace qv::app {

namespace {

const QString PositionKey = "StatisticsWindow";

// Redrawing a few thousand points a few times a second costs the window
// little and the worker nothing.
constexpr int CollectMilliseconds = 500;

QChartView* ChartView(QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 300);
    return view;
}

}  // namespace

StatisticsWindow::StatisticsWindow(MainWindow& form, Session& session)
    : QWidget(&form, Qt::Window), form_(form), session_(session) {
    setObjectName("StatisticsWindow");
    setWindowTitle("Statistics");
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("ChartTabs");
    for (const charts::ChartPage& page : charts::ChartPages) tabs_->addTab(ChartView(tabs_), page.Name);
    auto* csv = new QPushButton("Export CSV...", this);
    csv->setObjectName("ExportCsvButton");
    auto* png = new QPushButton("Export PNG...", this);
    png->setObjectName("ExportPngButton");
    auto* all = new QPushButton("Export All Charts...", this);
    all->setObjectName("ExportAllPngButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(csv);
    buttons->addWidget(png);
    buttons->addWidget(all);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    connect(csv, &QPushButton::clicked, this, &StatisticsWindow::AskCsv);
    connect(png, &QPushButton::clicked, this, &StatisticsWindow::AskPng);
    connect(all, &QPushButton::clicked, this, &StatisticsWindow::AskAllPng);
    connect(tabs_, &QTabWidget::currentChanged, this, &StatisticsWindow::Redraw);
    connect(&form_, &MainWindow::populationReplaced, this, &StatisticsWindow::Clear);

    auto* collectTimer = new QTimer(this);
    collectTimer->setObjectName("CollectTimer");
    collectTimer->setInterval(CollectMilliseconds);
    connect(collectTimer, &QTimer::timeout, this, &StatisticsWindow::Collect);
    collectTimer->start();
    // The surface and its worker are made after this window: listening
    // begins as soon as the event loop runs, before the first step.
    QTimer::singleShot(0, this, &StatisticsWindow::Collect);
    resize(DefaultSize());
    KeepOnScreen(this);
}

// Room for a few thousand points side by side, within the screen.
QSize StatisticsWindow::DefaultSize() const {
    const QRect area = AvailableArea();
    return QSize(std::min(900, area.width() * 2 / 3), std::min(560, area.height() * 2 / 3))
        .expandedTo(minimumSizeHint());
}

StatisticsWindow::~StatisticsWindow() {
    if (isVisible()) RememberPosition(this, PositionKey);
}

// The worker exists only once the surface is allocated: the hook goes in
// on the first collection after that, with the worker held for a moment.
void StatisticsWindow::Listen() {
    if (listening_ || !session_.worker()) return;
    session_.SetStepHook(&StatisticsHandover::AtStepEnd, handover_.get(), 0);
    listening_ = true;
}

void StatisticsWindow::Collect() {
    Listen();
    const std::vector<StepStatistics> taken = handover_->TakeAll();
    for (const StepStatistics& s : taken) history_.Add(s);
    if (!taken.empty() && isVisible()) Redraw();
}

void StatisticsWindow::Clear() {
    handover_->TakeAll();  // steps of the population that is gone
    history_.Clear();
    if (isVisible()) Redraw();
}

void StatisticsWindow::ShowWindow() {
    if (!placed_) {
        placed_ = true;
        RestorePosition(this, PositionKey);
    }
    // Where it was last time if that covers none of the program's windows,
    // otherwise beside them.
    PlaceAmongWindows(this, form_);
    Collect();
    show();
    raise();
    activateWindow();
    Redraw();
}

void StatisticsWindow::hideEvent(QHideEvent* event) {
    RememberPosition(this, PositionKey);
    QWidget::hideEvent(event);
}

// Only the chart on show is rebuilt.
void StatisticsWindow::Redraw() {
    auto* view = static_cast<QChartView*>(tabs_->currentWidget());
    QChart* old = view->chart();
    view->setChart(charts::ChartPages[size_t(tabs_->currentIndex())].Build(history_.Points()));
    delete old;
}

bool StatisticsWindow::ExportCsv(const QString& path) {
    const std::string text = history_.CsvText();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit()) {
        ShowMessage(this, "The statistics could not be written.", path + ": " + file.errorString());
        return false;
    }
    return true;
}

bool StatisticsWindow::ExportPng(const QString& path) {
    Redraw();
    if (!tabs_->currentWidget()->grab().save(path, "PNG")) {
        ShowMessage(this, "The chart could not be written.", path);
        return false;
    }
    return true;
}

bool StatisticsWindow::ExportAllPng(const QString& path) {
    const QByteArray png = charts::ChartSheetPng(
        history_.Points(), QSize(charts::DefaultSheetWidth, charts::DefaultSheetHeight));
    QSaveFile file(path);
    if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        ShowMessage(this, "The charts could not be written.", path + ": " + file.errorString());
        return false;
    }
    return true;
}

void StatisticsWindow::AskCsv() {
    const QString path = ChooseFile(this, {"Export Statistics", "CSV files (*.csv)", "csv", "statistics.csv", true});
    if (!path.isEmpty()) ExportCsv(path);
}

void StatisticsWindow::AskPng() {
    const QString path = ChooseFile(this, {"Export Chart", "PNG pictures (*.png)", "png", "chart.png", true});
    if (!path.isEmpty()) ExportPng(path);
}

void StatisticsWindow::AskAllPng() {
    const QString path = ChooseFile(this, {"Export All Charts", "PNG pictures (*.png)", "png", "charts.png", true});
    if (!path.isEmpty()) ExportAllPng(path);
}

}  // namespace qv::app
