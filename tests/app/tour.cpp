// quilvane-tour: puts the real windows into one named state and keeps them
// on screen for a while, so that a person (or a screenshot under Xvfb) can
// look at them. Not a test: nothing is checked here.
//   quilvane-tour species|events|options-display|options-init|options-notes|biots|large|
//                 history-drag|history-chart|history-branches [seconds]
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <functional>

#include "app/app_seams.h"
#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/history_window.h"
#include "app/shortcuts.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "sim/parameters.h"
#include "store/config_file.h"

using namespace qv::app;

namespace {

using qv::app::test::Control;

void ClickButton(const QObject& window, const char* name) { Control<QAbstractButton>(window, name).click(); }

// A click of the left button at a point of the widget.
void ClickAt(QWidget& widget, QPoint at) {
    const QPointF global = widget.mapToGlobal(QPointF(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

void ShowDisplayMode(MainWindow& form, int mode) {
    ClickButton(form, "DisplaySpeedButton");
    form.displayOptions()->move(740, 40);
    Control<RadioGroup>(*form.displayOptions(), "Display2RadioGroup").Button(mode)->click();
}

HistoryWindow& OpenHistory(MainWindow& form) {
    Control<QMenu>(form, "MoreMenu").findChild<QAction*>("HistoryAction")->trigger();
    HistoryWindow& window = Control<HistoryWindow>(form, "HistoryForm");
    window.move(form.frameGeometry().right() + 10, 40);  // beside the main window, not over it
    return window;
}

// The History window's scenes: the timeline held down at an earlier
// clock, a clock picked on a statistics chart, and two branches listed.
void HistoryScene(MainWindow& form, const char* scene, const std::function<void(int, std::function<void()>)>& after) {
    form.StartStop();
    if (!std::strcmp(scene, "history-drag")) {
        after(5000, [&form] {
            auto& timeline = Control<QSlider>(OpenHistory(form), "HistoryTimeline");
            timeline.setSliderDown(true);
            timeline.setValue(timeline.minimum() + (timeline.maximum() - timeline.minimum()) * 2 / 3);
        });
    } else if (!std::strcmp(scene, "history-chart")) {
        form.keys()->Statistics->trigger();
        after(5000, [&form] {
            QWidget* statistics = form.findChild<QWidget*>("StatisticsWindow");
            statistics->move(0, 330);
            // A real click, where the window manager put the chart once it
            // has moved it: Qt's chart view takes no synthetic press.
            QTimer::singleShot(1000, statistics, [statistics] {
                QChartView* chart = nullptr;  // the one on the tab in front
                for (QChartView* view : statistics->findChildren<QChartView*>())
                    if (view->isVisible()) chart = view;
                if (!chart) return;
                const QPoint at = chart->viewport()->mapToGlobal(
                    QPoint(chart->viewport()->width() / 3, chart->viewport()->height() / 2));
                qInfo("click at %d %d", at.x(), at.y());
            });
        });
    } else {
        after(4000, [&form] {
            form.StartStop();
            HistoryWindow& window = OpenHistory(form);
            auto& timeline = Control<QSlider>(window, "HistoryTimeline");
            window.GoBackTo(timeline.minimum() + (timeline.maximum() - timeline.minimum()) / 2);
            ClickButton(window, "GoOnButton");
        });
        after(7000, [&form] { form.StartStop(); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const char* scene = argc > 1 ? argv[1] : "species";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 15;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    qv::app::test::WriteDefaultConfig(folder.path());
    testOnly_MessageBox = [](const QString& text) { qInfo("message: %s", qPrintable(text)); };
    MainWindow form;
    form.Create();
    form.move(0, 0);
    form.show();
    form.Activate();
    auto after = [&](int ms, auto action) { QTimer::singleShot(ms, &form, action); };
    if (!std::strcmp(scene, "species")) {
        form.StartStop();
    } else if (!std::strcmp(scene, "events")) {
        ShowDisplayMode(form, 1);
        form.StartStop();
    } else if (!std::strncmp(scene, "options-", 8)) {
        ClickButton(form, "ConfigSpeedButton");
        form.options()->move(120, 120);
        const int tab = !std::strcmp(scene, "options-init") ? 1 : !std::strcmp(scene, "options-notes") ? 2 : 0;
        Control<QTabWidget>(*form.options(), "PageControl1").setCurrentIndex(tab);
        if (tab == 2) form.options()->SetNotesText("A surface seeded in groups of 64.\nWatched on a Tuesday.");
    } else if (!std::strcmp(scene, "biots")) {
        form.StartStop();
        after(4000, [&] {
            form.StartStop();
            ClickAt(Control(form, "SurfaceImage"), QPoint(200, 200));
            ShowDisplayMode(form, 11);
        });
    } else if (!std::strncmp(scene, "history-", 8)) {
        HistoryScene(form, scene, [&](int ms, std::function<void()> action) { after(ms, action); });
    } else if (!std::strcmp(scene, "large")) {
        Control<QComboBox>(*form.options(), "ResizeComboBox").setCurrentIndex(17);
        ClickButton(*form.options(), "ResizeButton");
        form.options()->hide();
        form.move(0, 0);
        form.StartStop();
    }
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    QApplication::exec();
    form.Shutdown();
    return 0;
}
