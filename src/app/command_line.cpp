/*
 * Turns the arguments into a CommandLine whose What tells the caller how to answer. The checks run
 * in a fixed order and the first that settles the answer returns, so fields read further down keep
 * their defaults; Run is what remains when nothing asked for an answer or was refused.
 * AsksForControl stands apart: it scans the raw argv and needs no Qt object, so it can be asked
 * before an application exists.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

#include "app/desktop_control.h"
#include "quilvane_version.h"
#include "sim/cpu_budget.h"

namespace qv::app {

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Quilvane Surface: an artificial-life picture that runs on the desktop.");
    const QCommandLineOption help = parser.addHelpOption();
    // -V as quilvane-cli has it (Qt's own version option would be -v).
    const QCommandLineOption version(QStringList{"V", "version"}, "Displays version information.");
    parser.addOption(version);
    const QCommandLineOption fullScreen("fullscreen", "Start in full screen (F11 or Escape leaves it).");
    parser.addOption(fullScreen);
    const QCommandLineOption desktop("desktop", "Run as the desktop's background (X11; full screen elsewhere).");
    parser.addOption(desktop);
    // The last text names a value, and that makes the option require one: a bare --screens already
    // fails in parse().
    const QCommandLineOption screens("screens",
                                     "With --desktop: span one surface across all monitors (the default), mirror it "
                                     "on each, or use the primary monitor only.",
                                     "span|mirror|primary");
    parser.addOption(screens);
    const QCommandLineOption control("desktop-control",
                                     "Start, stop or quit the running background, or make it a window again "
                                     "(through the session bus).",
                                     ControlCommands().join('|'));
    parser.addOption(control);
    const QCommandLineOption cpu("cpu",
                                 QString("The simulation's processor budget for this run, in percent of one core "
                                         "(0-%1; 0: no limit; default: the one chosen, 50 on the desktop).")
                                     .arg(MaxBudgetPercent),
                                 "PERCENT");
    parser.addOption(cpu);
    // This only describes FILE for the help text; the parser accepts any number of such words, so
    // they are counted below.
    parser.addPositionalArgument("FILE", "A surface file (.qvf) to load whole and start.", "[FILE]");

    CommandLine line;
    // parse() only reports, where process() would print the message and end the program itself,
    // leaving the caller nothing to decide.
    if (!parser.parse(arguments)) {
        line.What = CommandLine::Action::Refuse;
        line.Text = parser.errorText();
        return line;
    }
    // addHelpOption() registers help-all as well, so both are answered here. Help comes before the
    // other checks: --help beside --version shows the help.
    if (parser.isSet(help) || parser.isSet("help-all")) {
        line.What = CommandLine::Action::ShowHelp;
        line.Text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        // It answers alone: a word beside it is a mistake, not ignored.
        const bool alone = arguments.size() == 2;
        // The count includes the program name: "quilvane -V" makes 2 and is answered, "quilvane -V
        // a.qvf" makes 3 and is refused.
        line.What = alone ? CommandLine::Action::ShowVersion : CommandLine::Action::Refuse;
        line.Text = alone ? QString("%1 %2").arg(QCoreApplication::applicationName(), qv::ProjectVersion)
                          : QString("--version takes no argument");
        return line;
    }
    // Returns before the window options and the file are read, so a Control answer carries only
    // the word.
    if (parser.isSet(control)) {
        line.Control = parser.value(control);
        const bool known = ControlCommands().contains(line.Control);
        line.What = known ? CommandLine::Action::Control : CommandLine::Action::Refuse;
        if (!known)
            line.Text = QString("--desktop-control takes %1, not \"%2\"").arg(ControlCommands().join(", "), line.Control);
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.What = CommandLine::Action::Refuse;
        line.Text = QString("Only one surface file can be named, not %1.").arg(files.size());
        return line;
    }
    if (parser.isSet(fullScreen) && parser.isSet(desktop)) {
        // One or the other, as the synopsis has it: the desktop's
        // background is not a full-screen window.
        line.What = CommandLine::Action::Refuse;
        line.Text = QString("--fullscreen and --desktop cannot be given together.");
        return line;
    }
    line.FullScreen = parser.isSet(fullScreen);
    line.Desktop = parser.isSet(desktop);
    if (parser.isSet(screens)) {
        const QString name = parser.value(screens);
        line.Screens = ScreenUseFromName(name.toStdString());
        // Empty means an unknown name here, but also that --screens was not given. The test must
        // therefore stay inside this branch, or every start without the option would be refused.
        if (!line.Screens) {
            line.What = CommandLine::Action::Refuse;
            line.Text = QString("--screens takes span, mirror or primary, not \"%1\"").arg(name);
            return line;
        }
    }
    if (parser.isSet(cpu)) {
        bool number = false;
        const QString text = parser.value(cpu);
        const int percent = text.toInt(&number);
        // The order matters: empty text fails the conversion, so front() is never called on it.
        // The digit test refuses what toInt() would let through: "+50" converts to 50, yet starts
        // with a sign.
        if (!number || percent < UnlimitedBudget || percent > MaxBudgetPercent || !text.front().isDigit()) {
            line.What = CommandLine::Action::Refuse;
            line.Text = QString("--cpu wants a whole number from 0 to %1, not \"%2\"").arg(MaxBudgetPercent).arg(text);
            return line;
        }
        // A given 0 is stored as a value, which keeps "no limit" apart from an empty CpuBudget,
        // where the option was not named.
        line.CpuBudget = percent;
    }
    // Made absolute now: the program changes its current folder later.
    if (!files.isEmpty()) line.SurfaceFile = QFileInfo(files.first()).absoluteFilePath();
    return line;
}

// Compares just the 17 characters of the option's name, so "--desktop-control=stop" counts as well
// as the two-word form. A longer name with the same beginning also gives true; whether the option
// and its word are valid is settled by ParseCommandLine.
bool AsksForControl(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--desktop-control", 17) == 0) return true;
    return false;
}

}  // namespace qv::app
