#pragma once
// The one menu button at the end of the button strip. It holds the
// commands the strip's own buttons do not have: full screen, the fitted
// view, the statistics, recording, and the recent surfaces. It also takes dropped surface files on
// the main window.
#include <QObject>

class QAction;
class QMenu;
class QToolButton;

namespace qv::app {

class Recording;
class Shortcuts;
class StatisticsWindow;
class MainWindow;

class ExtraMenu : public QObject {
    Q_OBJECT
public:
    ExtraMenu(MainWindow& form, Shortcuts& keys);

    QToolButton* Button = nullptr;
    QMenu* Menu = nullptr;
    QMenu* RecentMenu = nullptr;
    QAction* FitMaximised = nullptr;
    QAction* AllCores = nullptr;  // "Use All Processor Cores"
    StatisticsWindow* Statistics = nullptr;
    Recording* Recorder = nullptr;
    QAction* RecordingOptions = nullptr;  // "Recording Options..."

    // The button's width in the strip.
    static constexpr int ButtonWidth = 24;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRecentMenu();

    MainWindow& form_;
};

}  // namespace qv::app
