// quilvane-cli: creates, runs, inspects and draws surfaces without a window.
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#ifdef QV_WITH_RENDER
#include "cli/render_command.h"
#endif

int main(int argc, char** argv) {
    CLI::App app{"quilvane-cli: seed, run, inspect and draw Quilvane Surface files (.qvf) without a window"};
    app.require_subcommand(1);
    qv::cli::AddInitCommand(app);
    qv::cli::AddRunCommand(app);
    qv::cli::AddInfoCommand(app);
    qv::cli::AddRngCommand(app);
#ifdef QV_WITH_RENDER
    qv::cli::AddRenderCommand(app);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::RuntimeError& e) {
        std::cerr << "quilvane-cli: " << e.what() << '\n';
        return e.get_exit_code() ? e.get_exit_code() : 1;
    } catch (const CLI::ParseError& e) {
        std::cerr << "quilvane-cli: " << e.what() << '\n';
        return e.get_exit_code() ? e.get_exit_code() : 2;
    } catch (const std::exception& e) {
        std::cerr << "quilvane-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
