// quilvane-cli info: a surface file's header, every stored parameter by
// name, and what lives on the surface.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "cli/cli_common.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#ifdef QV_WITH_HISTORY
#include "cli/history_command.h"
#endif
#include "cli/parameter_listing.h"
#include "store/parameter_block.h"
#include "store/printable_text.h"
#include "store/surface_file.h"
#include "store/surface_image.h"

namespace qv::cli {

namespace {

// The header words and the block as stored, before a load's regulation
// updates (the Fight Limit step) change any of them.
void PrintStoredHeaderAndBlock(const std::vector<uint8_t>& bytes) {
    // Only byte 2 of the signature is checked: the others, like the notes and
    // the path in the block, are whatever the file holds, shown escaped.
    const std::string signature = Printable(std::string_view(reinterpret_cast<const char*>(bytes.data()), 4));
    const SurfaceHeader h = ReadSurfaceHeader(bytes);
    const bool version1 = h.Tag == VersionTag1;
    std::printf("signature        %s (version %c)\n", signature.c_str(), version1 ? '1' : '2');
    std::printf("size             %u x %u cells, biot size %u\n", uint32_t(h.Columns), uint32_t(h.Rows),
                uint32_t(h.BiotSize));
    std::printf("window           %d x %d pixels\n", h.WindowWidth, h.WindowHeight);
    std::printf("clock            %d\n", h.Clock);
    const ParameterBlock block = DecodeParameterBlock(
        std::span<const uint8_t, ParameterBlockBytes>(bytes.data() + SurfaceHeaderBytes, ParameterBlockBytes),
        version1);
    // The block in force as a load puts it, before the regulation updates.
    World inForce;
    SurfaceView view;
    ApplyParameterBlock(inForce, view, block);
    std::printf("parameters\n");
    ListParameters(inForce, view, [](const char* name, const std::string& value) {
        std::printf("  %-24s %s\n", name, Printable(value).c_str());
    });
}

void RunInfo(const std::string& path) {
#ifdef QV_WITH_HISTORY
    if (IsHistoryFile(path)) return PrintHistoryInfo(path);
#endif
    const std::vector<uint8_t> bytes = ReadSurfaceBytes(path);
    SurfaceView view;
    auto w = LoadWorldFromBytes(bytes, path, view);  // refuses anything that is not a whole surface file
    PrintStoredHeaderAndBlock(bytes);
    const SurfaceSummary s = Summarise(*w);
    std::printf("surface\n");
    std::printf("  living cells           %u of %d\n", s.Living, w->CellCount);
    std::printf("  pregnant cells         %u\n", s.Pregnant);
    std::printf("  mean energy            %.1f%%\n", s.MeanEnergyPercent);
    std::printf("  colour classes (>=10)  %u\n", s.ColourClassesOf10);
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand("info", "Print a surface file's header, parameters and population, or a history's segments");
    cmd->add_option("FILE", *path, "The surface file (.qvf) or history (.qvh), or - for standard input")
        ->required()
        ->check(ExistingFileOrStandardInput());
    cmd->callback([path] { RunInfo(*path); });
}

}  // namespace qv::cli
