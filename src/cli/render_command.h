#pragma once
// quilvane-cli render: draws one display of a surface file to a picture.
#include <CLI/CLI.hpp>

namespace qv::cli {

void AddRenderCommand(CLI::App& app);

}  // namespace qv::cli
