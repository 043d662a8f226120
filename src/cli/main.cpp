// quilvane-cli: creates, runs, inspects and draws surfaces without a window.
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#ifdef QV_WITH_HISTORY
#include "cli/history_command.h"
#endif
#include "cli/interrupt.h"
#include "quilvane_version.h"
#include "store/printable_text.h"
#ifdef QV_WITH_RENDER
#include "cli/graph_command.h"
#include "cli/render_command.h"
#endif

namespace {

// Every mistake on the command line ends the program with this code and
// one line naming the option or value; a failure of the work itself ends
// it with 1 (or 128 + the signal that interrupted a run).
constexpr int UsageExitCode = 2;

// An unknown option is reported as such, even where the parser found a
// required option missing first (it checks the requirements before it
// complains of what it did not expect).
std::string UnexpectedArgument(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands()) {
        const std::vector<std::string> extras = command->remaining();
        if (!extras.empty()) return command->get_name() + ": unknown option " + extras.front();
    }
    const std::vector<std::string> extras = app.remaining();
    if (extras.empty()) return {};
    const std::string first = extras.front();
    if (first.starts_with("-")) return "unknown option " + first;
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return "unknown subcommand " + first + " (the subcommands are " + names + ")";
}

// One line on stderr. Messages quote file names and what files hold: their
// control bytes are escaped, so no file can drive the terminal.
void Say(const std::string& message) { std::cerr << "quilvane-cli: " << qv::Printable(message) << '\n'; }

int UsageError(const CLI::App& app, const CLI::ParseError& e) {
    const std::string unexpected = UnexpectedArgument(app);
    Say(unexpected.empty() ? e.what() : unexpected);
    return UsageExitCode;
}

// -V and --version answer alone: anything beside them is a mistake, which
// the parser would pass over once it has answered.
std::string VersionMistake(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("--version=")) return "--version takes no argument";
        if ((word == "-V" || word == "--version") && argc > 2)
            return word + " takes no argument (\"" + argv[i == 1 ? 2 : 1] + "\" was given with it)";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quilvane-cli: seed, run, inspect and draw Quilvane Surface files (.qvf) without a window"};
    app.set_version_flag("-V,--version", std::string("quilvane-cli ") + qv::ProjectVersion);
    app.require_subcommand(1);
    qv::cli::AddInitCommand(app);
    qv::cli::AddRunCommand(app);
    qv::cli::AddInfoCommand(app);
#ifdef QV_WITH_HISTORY
    qv::cli::AddAtCommand(app);
#endif
    qv::cli::AddRngCommand(app);
#ifdef QV_WITH_RENDER
    qv::cli::AddRenderCommand(app);
    qv::cli::AddGraphCommand(app);
#endif
    qv::cli::RemoveTemporariesOnSignals();  // run puts its own handlers in place while it runs
    if (const std::string mistake = VersionMistake(argc, argv); !mistake.empty()) {
        Say(mistake);
        return UsageExitCode;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::RuntimeError& e) {
        Say(e.what());
        return e.get_exit_code() ? e.get_exit_code() : 1;
    } catch (const CLI::ParseError& e) {
        return UsageError(app, e);
    } catch (const std::exception& e) {
        Say(e.what());
        return 1;
    }
    return 0;
}
