#include "app/extra_menu.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QTimer>

#include "app/chart_clock_picker.h"
#include "app/desktop_screens.h"
#include "app/engine_setting.h"
#include "app/full_screen.h"
#include "app/history_window.h"
#include "app/main_window.h"
#include "app/recording_options_dialog.h"
#include "app/shortcuts.h"
#include "app/surface_opening.h"
#include "sim/engine.h"
#include "sim/worker.h"

namespace qv::app {

namespace {

// When the choice takes effect, said where it is made.
const char* const AllCoresHint = "Takes effect at once: a run going on changes engine between two time steps";

}  // namespace

ExtraMenu::ExtraMenu(MainWindow& form, Shortcuts& keys) : QObject(&form), form_(form) {
    setObjectName("ExtraMenu");
    Menu = new QMenu(&form_);
    Menu->setObjectName("MoreMenu");
    Menu->addAction(keys.FullScreen);
    keys.FitView->setCheckable(true);
    Menu->addAction(keys.FitView);
    fitMaximised_ = Menu->addAction("Fill the Maximised Window");
    fitMaximised_->setObjectName("FitMaximisedAction");
    fitMaximised_->setCheckable(true);
    Menu->addAction(keys.Statistics);
    allCores_ = Menu->addAction("Use All Processor Cores");
    allCores_->setObjectName("UseAllCoresAction");
    allCores_->setCheckable(true);
    allCores_->setToolTip(AllCoresHint);
    allCores_->setStatusTip(AllCoresHint);
    Menu->setToolTipsVisible(true);
    Menu->addAction(keys.Record);
    QAction* recordingOptions = Menu->addAction("Recording Options...");
    recordingOptions->setObjectName("RecordingOptionsAction");
    connect(recordingOptions, &QAction::triggered, this, [this] { EditRecordingOptions(&form_, form_.RedrawMilliseconds()); });
    AddScreensMenu(Menu, form_);
    QAction* history = Menu->addAction("History…");
    history->setObjectName("HistoryAction");
    // Ctrl+H: the plain letters choose display modes, H among them. On the
    // window too, so that the key works while the menu is closed.
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    form_.addAction(history);
    connect(history, &QAction::triggered, this, [this] {
        History().show();
        History().raise();
    });
    new ChartClockPicker(this, [this](int64_t clock) { History().ShowClock(clock); });
    // Made now, hidden, so that its frames go back to the program's start.
    History();
    Menu->addSeparator();
    recent_ = Menu->addMenu("Recent Surfaces");
    recent_->setObjectName("RecentMenu");
    form_.SetMoreMenu(Menu);

    connect(Menu, &QMenu::aboutToShow, this, [this, &keys] {
        const FullScreenView& view = form_.fullScreen();
        keys.FitView->setChecked(view.IsOn() ? view.FitsInFullScreen() : view.FitsMaximisedNow());
        fitMaximised_->setChecked(view.FitsMaximised());
        const Worker* worker = form_.session().worker();
        allCores_->setChecked(worker && worker->EngineForNextRun().Kind == Engine::Tiled);
        FillRecentMenu();
    });
    connect(fitMaximised_, &QAction::triggered, this, [this](bool on) { form_.fullScreen().SetFitMaximised(on); });
    connect(allCores_, &QAction::triggered, this, [this](bool on) {
        RememberAllCores(on);
        form_.session().UseAllCores(on);
    });
    connect(&form_, &MainWindow::surfaceFileTaken, this, [](const QString& path) { AddRecentSurface(path); });

    form_.setAcceptDrops(true);
    form_.installEventFilter(this);
}

void ExtraMenu::FillRecentMenu() {
    recent_->clear();
    const QStringList recent = RecentSurfaces();
    recent_->setEnabled(!recent.isEmpty());
    for (const QString& path : recent) {
        QAction* open = recent_->addAction(path);
        // Queued: the load may show message boxes, which must not open
        // while the menu is still closing.
        connect(open, &QAction::triggered, this, [this, path] {
            QTimer::singleShot(0, &form_, [this, path] { OpenSurfaceFile(form_, path, false); });
        });
    }
}

// A surface file dragged onto the main window is taken; anything else is
// turned away before it is dropped.
HistoryWindow& ExtraMenu::History() {
    if (!history_) history_ = new HistoryWindow(form_.session(), form_, &form_);
    return *history_;
}

bool ExtraMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &form_) return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!DroppedSurfaceFile(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedSurfaceFile(drop->mimeData());
        if (path.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // After the drop has ended, so the dragging program is not held up
        // by the load and its messages.
        QTimer::singleShot(0, &form_, [this, path] { OpenSurfaceFile(form_, path, false); });
        return true;
    }
    return false;
}

}  // namespace qv::app
