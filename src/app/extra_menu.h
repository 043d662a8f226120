#pragma once
// The menu of the » button at the end of the button strip. It holds the
// commands the strip's own buttons do not have: full screen, the fitted
// view, the statistics, the engine, recording and the recent surfaces. It
// also takes dropped surface files on the main window.
#include <QObject>

class QAction;
class QMenu;

namespace qv::app {

class HistoryWindow;
class MainWindow;
class Shortcuts;

class ExtraMenu : public QObject {
    Q_OBJECT
public:
    ExtraMenu(MainWindow& form, Shortcuts& keys);

    QMenu* Menu = nullptr;

    // The button's width in the strip.
    static constexpr int ButtonWidth = 24;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRecentMenu();
    HistoryWindow& History();

    MainWindow& form_;
    QMenu* recent_ = nullptr;
    QAction* fitMaximised_ = nullptr;
    QAction* allCores_ = nullptr;  // "Use All Processor Cores"
    HistoryWindow* history_ = nullptr;  // made when first asked for
};

}  // namespace qv::app
