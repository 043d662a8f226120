#pragma once
// The command line of quilvane: --help, --version, --fullscreen, --desktop
// with --screens, --cpu, --desktop-control and an optional surface file to
// load whole and start.
#include <QString>
#include <QStringList>
#include <optional>

#include "picture/screen_layout.h"

namespace qv::app {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse, Control };
    Action What = Action::Run;
    bool FullScreen = false;
    bool Desktop = false;
    std::optional<ScreenUse> Screens;  // --screens, for this run; else the stored choice
    QString Control;                    // --desktop-control: start, stop, quit or leave
    std::optional<int> CpuBudget;  // --cpu: percent of a core for this run, 0 for no limit
    QString SurfaceFile;  // absolute, or empty when none was named
    QString Text;         // the help, the version line or the parser's complaint
};

// Reads arguments (the program name first) without acting on them, so the
// caller decides how to answer and a test can look at the outcome.
CommandLine ParseCommandLine(const QStringList& arguments);

// Whether the arguments ask only to control a running background, which
// needs no display: the program answers before it opens a window.
bool AsksForControl(int argc, char** argv);

}  // namespace qv::app
