#include "app/extra_menu.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/engine_setting.h"
#include "app/full_screen.h"
#include "app/recording.h"
#include "app/recording_options_dialog.h"
#include "app/shortcuts.h"
#include "app/statistics_window.h"
#include "app/main_window.h"
#include "app/surface_opening.h"
#include "sim/engine.h"
#include "sim/worker.h"

namespace qv::app {

ExtraMenu::ExtraMenu(MainWindow& form, Shortcuts& keys) : QObject(&form), form_(form) {
    setObjectName("ExtraMenu");
    Button = new QToolButton(form_.Panel1);
    Button->setObjectName("MoreSpeedButton");
    Button->setText(QString::fromUtf8("\u00bb"));
    Button->setToolTip("More Commands");
    Button->setPopupMode(QToolButton::InstantPopup);
    Menu = new QMenu(Button);
    Menu->setObjectName("MoreMenu");
    Menu->addAction(keys.FullScreen);
    keys.FitView->setCheckable(true);
    Menu->addAction(keys.FitView);
    FitMaximised = Menu->addAction("Fill the Maximised Window");
    FitMaximised->setObjectName("FitMaximisedAction");
    FitMaximised->setCheckable(true);
    Menu->addAction(keys.Statistics);
    AllCores = Menu->addAction("Use All Processor Cores");
    AllCores->setObjectName("UseAllCoresAction");
    AllCores->setCheckable(true);
    Statistics = new StatisticsWindow(form_);
    connect(keys.Statistics, &QAction::triggered, Statistics, &StatisticsWindow::ShowWindow);
    Menu->addAction(keys.Record);
    RecordingOptions = Menu->addAction("Recording Options...");
    RecordingOptions->setObjectName("RecordingOptionsAction");
    Recorder = new Recording(form_, keys.Record);
    form_.Recorder = Recorder;
    connect(RecordingOptions, &QAction::triggered, this, [this] { EditRecordingOptions(&form_); });
    Menu->addSeparator();
    RecentMenu = Menu->addMenu("Recent Surfaces");
    RecentMenu->setObjectName("RecentMenu");
    Button->setMenu(Menu);
    Button->show();

    connect(Menu, &QMenu::aboutToShow, this, [this, &keys] {
        keys.FitView->setChecked(form_.FullScreen->IsOn() ? form_.FullScreen->FitsInFullScreen()
                                                           : form_.FullScreen->FitsMaximised());
        FitMaximised->setChecked(form_.FullScreen->FitsMaximised());
        const Worker* worker = form_.worker();
        AllCores->setChecked(worker && worker->EngineForNextRun().Kind == Engine::Tiled);
        FillRecentMenu();
    });
    connect(FitMaximised, &QAction::triggered, this,
            [this](bool on) { form_.FullScreen->SetFitMaximised(on); });
    connect(AllCores, &QAction::triggered, this, [this](bool on) {
        RememberAllCores(on);
        form_.UseAllCores(on);
    });
    connect(&form_, &MainWindow::surfaceFileTaken, this, [](const QString& path) { AddRecentSurface(path); });

    form_.setAcceptDrops(true);
    form_.installEventFilter(this);
}

void ExtraMenu::FillRecentMenu() {
    RecentMenu->clear();
    const QStringList recent = RecentSurfaces();
    RecentMenu->setEnabled(!recent.isEmpty());
    for (const QString& path : recent) {
        QAction* open = RecentMenu->addAction(path);
        // Queued: the load may show message boxes, which must not open
        // while the menu is still closing.
        connect(open, &QAction::triggered, this, [this, path] {
            QTimer::singleShot(0, &form_, [this, path] { OpenSurfaceFile(form_, path, false); });
        });
    }
}

// A surface file dragged onto the main window is taken; anything else is
// turned away before it is dropped.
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
