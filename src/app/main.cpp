// quilvane: the desktop program.
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/app_seams.h"
#include "app/command_line.h"
#include "app/desktop_mode.h"
#include "app/desktop_control.h"
#include "app/desktop_screens.h"
#include "app/history_keeper.h"
#include "app/session.h"
#include "app/full_screen.h"
#include "app/signal_bridge.h"
#include "app/main_window.h"
#include "app/qt_options.h"
#include "app/rest_keeper.h"
#include "app/surface_opening.h"
#include "app/window_placement.h"
#include "quilvane_version.h"

namespace {

// The window icon: a few species side by side on the black surface, the
// same picture as the installed org.quilvane.surface.svg, for a program
// run from its build folder where the theme has no such icon.
QIcon SurfaceIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    const QColor colours[9] = {{0xc0, 0x30, 0x30}, {0x30, 0xa0, 0x40}, {0xc0, 0x30, 0x30},
                               {0x30, 0x50, 0xc0}, {0xe0, 0xc0, 0x20}, {0x30, 0xa0, 0x40},
                               {0x30, 0x50, 0xc0}, {0x30, 0x50, 0xc0}, {0xe0, 0xc0, 0x20}};
    for (int i = 0; i < 9; ++i) painter.fillRect(4 + 20 * (i % 3), 4 + 20 * (i / 3), 16, 16, colours[i]);
    return QIcon(pixmap);
}

// Answers --help, --version and a wrong option; -1 when the program runs.
int AnswerWithoutRunning(const qv::app::CommandLine& line) {
    using Action = qv::app::CommandLine::Action;
    switch (line.What) {
        case Action::Refuse: std::fprintf(stderr, "quilvane: %s\n", qPrintable(line.Text)); return 2;
        case Action::ShowHelp: std::fputs(qPrintable(line.Text), stdout); return 0;
        case Action::ShowVersion: std::printf("%s\n", qPrintable(line.Text)); return 0;
        case Action::Control: {
            QString said;
            const int answer = qv::app::SendControl(line.Control, said);
            if (answer != 0) std::fprintf(stderr, "quilvane: %s\n", qPrintable(said));
            return answer;
        }
        case Action::Run: return -1;
    }
    return -1;
}

// The command line, read before the windowing system is reached: --help,
// --version and a refusal answer over ssh and on a console too
// (app/qt_options.h).
qv::app::CommandLine ReadCommandLine(int argc, char** argv) {
    const QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName("quilvane");
    qv::app::CommandLine line = qv::app::ParseCommandLine(QCoreApplication::arguments());
    if (line.What == qv::app::CommandLine::Action::Refuse && qv::app::HasQtOption(QCoreApplication::arguments()))
        line.What = qv::app::CommandLine::Action::Run;
    return line;
}

// --desktop-control needs no display: it is answered before any window.
int ControlOnly(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("quilvane");
    return AnswerWithoutRunning(qv::app::ParseCommandLine(QCoreApplication::arguments()));
}

}  // namespace

int main(int argc, char** argv) {
    if (qv::app::AsksForControl(argc, argv)) return ControlOnly(argc, argv);
    qv::app::CommandLine line = ReadCommandLine(argc, argv);
    if (const int answered = AnswerWithoutRunning(line); answered >= 0) return answered;
    QApplication application(argc, argv);
    QApplication::setApplicationName("quilvane");
    QApplication::setApplicationVersion(qv::ProjectVersion);
    line = qv::app::ParseCommandLine(QApplication::arguments());
    if (const int answered = AnswerWithoutRunning(line); answered >= 0) return answered;
    // The application title names the message boxes; it is not set as
    // Qt's display name, which would be appended to every window caption.
    QGuiApplication::setDesktopFileName("org.quilvane.surface");
    QApplication::setWindowIcon(QIcon::fromTheme("org.quilvane.surface", SurfaceIcon()));
    try {
        qv::app::MainWindow form;
        form.Create();
        qv::app::CloseOnSignals(form);
        const bool wasFullScreen = qv::app::RestoreWindows(form);
        qv::app::RememberWindowsOnClose(form);
        form.rest()->SetBudgetForRun(line.CpuBudget);
        qv::app::DesktopMode* desktop = line.Desktop ? new qv::app::DesktopMode(form) : nullptr;
        if (desktop && line.Screens) desktop->Screens()->SetUse(*line.Screens);
        // The desktop background keeps no history unless asked to.
        if (desktop && !qv::app::HistoryOnTheDesktopSetting()) form.session().KeepHistory(false);
        if (desktop)
            desktop->Show();
        else
            form.show();
        // After the first activation, which runs the start-up sequence: the
        // file named here then replaces whatever that sequence showed.
        QTimer::singleShot(0, &form, [&form, &line, wasFullScreen, desktop] {
            form.Activate();
            if (desktop)
                desktop->AfterActivation();
            else if (line.FullScreen || wasFullScreen)
                form.fullScreen().Enter();
            if (!line.SurfaceFile.isEmpty()) {
                form.session().CancelContinue();
                qv::app::OpenSurfaceFile(form, line.SurfaceFile, true);
            }
        });
        QApplication::exec();
        form.Shutdown();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, qv::app::ApplicationTitle, error.what());
    }
    return 0;
}
