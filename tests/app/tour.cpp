// quilvane-tour: puts the real windows into one named state and keeps them
// on screen for a while, so that a person (or a screenshot under Xvfb) can
// look at them. Not a test: nothing is checked here.
//   quilvane-tour species|events|options-display|options-init|options-notes|biots|large [seconds]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>

#include "app/app_seams.h"
#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "sim/parameters.h"
#include "store/config_file.h"

using namespace qv::app;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const char* scene = argc > 1 ? argv[1] : "species";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 15;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    {
        qv::World config;
        qv::ComputeGeometry(config);
        qv::SetDefaultParameters(config);
        qv::WriteConfigFile(config, qv::SurfaceView{}, folder.path().toStdString(), 534, 720);
    }
    testOnly_MessageBox = [](const QString& text) { qInfo("message: %s", qPrintable(text)); };
    MainWindow form;
    form.FormCreate();
    form.move(0, 0);
    form.show();
    form.FormActivate();
    auto after = [&](int ms, auto action) { QTimer::singleShot(ms, &form, action); };
    if (!std::strcmp(scene, "species")) {
        form.StartStopToggle();
    } else if (!std::strcmp(scene, "events")) {
        form.DisplaySpeedButtonClick();
        form.DispForm->move(740, 40);
        form.DispForm->Display2RadioGroup->Button(1)->click();
        form.StartStopToggle();
    } else if (!std::strncmp(scene, "options-", 8)) {
        form.ConfigSpeedButtonClick();
        form.ConfigForm->move(120, 120);
        const int tab = !std::strcmp(scene, "options-init") ? 1 : !std::strcmp(scene, "options-notes") ? 2 : 0;
        form.ConfigForm->PageControl1->setCurrentIndex(tab);
        if (tab == 2) form.ConfigForm->SetNotesText("A surface seeded in groups of 64.\nWatched on a Tuesday.");
    } else if (!std::strcmp(scene, "biots")) {
        form.StartStopToggle();
        after(4000, [&] {
            form.StartStopToggle();
            form.SurfaceImageMouseDown(200, 200);
            form.SurfaceImageMouseUp();
            form.DisplaySpeedButtonClick();
            form.DispForm->move(740, 40);
            form.DispForm->Display2RadioGroup->Button(11)->click();
        });
    } else if (!std::strcmp(scene, "large")) {
        form.ConfigForm->ResizeComboBox->setCurrentIndex(17);
        form.ResizeButtonClick();
        form.ConfigForm->hide();
        form.move(0, 0);
        form.StartStopToggle();
    }
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    QApplication::exec();
    form.FormDestroy();
    return 0;
}
