#pragma once
// The statistics window: charts of the run so far, over the clock, and
// export of the numbers as CSV (the columns of quilvane-cli run --stats)
// and as PNG of the chart shown or of all charts in one picture (the
// picture quilvane-cli graph draws from the CSV).
//
// The worker offers each finished time step's statistics to a lock-free
// handover; a timer here takes them into the history a few times a second
// and redraws the charts only while the window is shown. The history
// lives as long as the program and starts afresh on Re-Initialize and on
// a load.
#include <QWidget>
#include <memory>

#include "sim/statistics_handover.h"
#include "sim/statistics_history.h"

class QTabWidget;
class QTimer;

namespace qv::app {

class MainWindow;
class Session;

class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    // Beside form; the worker's statistics come through session.
    StatisticsWindow(MainWindow& form, Session& session);
    // Remembers where the window was when the program ends with it open.
    ~StatisticsWindow() override;

    // Brings the window up, where it was last time if that still fits.
    void ShowWindow();
    // Takes what the worker has offered into the history.
    void Collect();
    // Forgets the run so far.
    void Clear();
    // Write the history as CSV, the chart on show as PNG, or all charts
    // as one PNG of the default sheet size; false (after telling the user)
    // when the file cannot be written.
    bool ExportCsv(const QString& path);
    bool ExportPng(const QString& path);
    bool ExportAllPng(const QString& path);

    const StatisticsHistory& History() const { return history_; }
    StatisticsHandover& Handover() { return *handover_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QSize DefaultSize() const;
    void Listen();
    void Redraw();
    void AskCsv();
    void AskPng();
    void AskAllPng();

    MainWindow& form_;
    Session& session_;
    QTabWidget* tabs_ = nullptr;
    std::unique_ptr<StatisticsHandover> handover_ = std::make_unique<StatisticsHandover>();
    StatisticsHistory history_;
    bool listening_ = false;
    bool placed_ = false;
};

}  // namespace qv::app
