#pragma once
// The command line of quilvane: --help, --version, --fullscreen, --desktop,
// --cpu and an optional surface file to load whole and start.
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::app {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action What = Action::Run;
    bool FullScreen = false;
    bool Desktop = false;
    std::optional<int> CpuBudget;  // --cpu: percent of a core for this run, 0 for no limit
    QString SurfaceFile;  // absolute, or empty when none was named
    QString Text;         // the help, the version line or the parser's complaint
};

// Reads arguments (the program name first) without acting on them, so the
// caller decides how to answer and a test can look at the outcome.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace qv::app
