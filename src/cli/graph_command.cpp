// quilvane-cli graph: reads the statistics a run wrote with --stats (or the
// statistics window exported) and writes all of the window's charts as one
// PNG, with no display: Qt Charts draws on the offscreen platform.
#include "cli/graph_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "charts/chart_sheet.h"
#include "charts/widget_application.h"
#include "cli/arguments.h"
#include "cli/cli_common.h"
#include "cli/output_check.h"
#include "cli/picture_output.h"
#include "cli/standard_streams.h"
#include "picture/name_lookup.h"
#include "store/file_io.h"
#include "store/statistics_csv.h"

namespace qv::cli {

namespace {

struct GraphOptions {
    std::string File;
    std::string Out;
    int Width = charts::DefaultSheetWidth;
    int Height = charts::DefaultSheetHeight;
};

// Standard input in pieces, each handed to the parser as it comes, so a
// pipe from a long run takes no more memory than a file does.
StoreResult ReadStandardInputCsv(StatisticsCsv& csv) {
    if (::isatty(STDIN_FILENO))
        throw Failure("-: standard input is a terminal; give a CSV file there, for example \"< stats.csv\"");
    StatisticsCsvParser parser(csv);
    uint8_t piece[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, piece, sizeof piece);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Failure(std::string("-: standard input cannot be read: ") + std::strerror(errno));
        if (!parser.Feed(std::span(piece, size_t(n)))) break;
    }
    return NamingTheFile(parser.Finish(), "-");
}

// The records of the file; throws Failure with the reader's message.
std::unique_ptr<StatisticsCsv> ReadRecords(const std::string& path) {
    auto csv = std::make_unique<StatisticsCsv>();
    const StoreResult read = IsStandardStream(path) ? ReadStandardInputCsv(*csv) : ReadStatisticsCsv(path, *csv);
    if (read.Failed) throw Failure(read.CannotOpen ? read.Detail : read.MessageWithDetail());
    if (csv->Rows == 0) throw Failure(path + ": the file has the header but no rows to draw");
    return csv;
}

void CheckPictureName(const std::string& path) {
    if (!IsStandardStream(path)) {
        const std::string folded = Folded(path);
        if (folded.size() <= 4 || !folded.ends_with(".png")) throw UsageError(path + ": the picture must end in .png");
    }
    CheckCanWrite("--out", path);
    if (IsStandardStream(path)) ReserveStandardOutput();
}

void RunGraph(const GraphOptions& o) {
    CheckPictureName(o.Out);
    const std::unique_ptr<StatisticsCsv> csv = ReadRecords(o.File);
    if (!csv->HasClassCounts)
        ReportNotice(o.File + " has no colour class counts (written before they were added): the species chart is "
                              "left empty");
    charts::EnsureWidgetApplication();
    const QByteArray png = charts::ChartSheetPng(csv->History.Points(), QSize(o.Width, o.Height));
    if (png.isEmpty()) throw Failure(o.Out + ": the picture cannot be encoded");
    WritePictureBytes(png, o.Out);
}

}  // namespace

void AddGraphCommand(CLI::App& app) {
    auto options = std::make_shared<GraphOptions>();
    CLI::App* graph = app.add_subcommand(
        "graph", "Draw the statistics window's charts from a CSV of run --stats into one PNG");
    graph->add_option("file", options->File, "Statistics (.csv) written by run --stats, or - for standard input")
        ->required()
        ->check(ExistingFileOrStandardInput());
    graph->add_option("-o,--out", options->Out, "Picture to write (.png), or - for standard output")->required();
    graph->add_option("--width", options->Width,
                      "Width of the picture in pixels (default " + std::to_string(charts::DefaultSheetWidth) + ")")
        ->check(Between("--width", charts::MinSheetSide, charts::MaxSheetSide));
    graph->add_option("--height", options->Height,
                      "Height of the picture in pixels (default " + std::to_string(charts::DefaultSheetHeight) + ")")
        ->check(Between("--height", charts::MinSheetSide, charts::MaxSheetSide));
    graph->callback([options] { RunGraph(*options); });
}

}  // namespace qv::cli
