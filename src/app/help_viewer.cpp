// quilvane-help: the program's own help viewer. It shows one help file,
// looked up in the current folder first and then in the installed data
// folder, in a plain text-browser window beside the program's windows.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTextBrowser>
#include <cstdio>
#include <optional>

#include "app/placement_rule.h"
#include "app/qt_options.h"
#include "quilvane_version.h"

#ifndef QV_HELP_DIR
#define QV_HELP_DIR ""
#endif

namespace {

// The viewer's size when the screen has room for it.
constexpr QSize DesignSize(720, 640);
// The frame a window manager adds, for a window not yet framed.
constexpr QSize FrameAllowance(8, 31);
// Left free above the viewer on a small screen: the title bar and the
// button strip of the program's window.
constexpr int ProgramStripRoom = 64;

// What the viewer was asked to show and where not to stand.
struct HelpRequest {
    QString File;
    QList<QRect> Avoid;  // the frames of the program's windows, in logical pixels
};

// The title bar names the program and the topic, not the file.
struct HelpTopic {
    const char* File;
    const char* Topic;
};
constexpr HelpTopic Topics[] = {{"QUILVANEDEMOV2.HLP", "Getting Started"}, {"QUILVANE.HLP", "User Guide"}};

QString TitleFor(const QString& file, const QString& documentTitle) {
    const QString name = QFileInfo(file).fileName();
    for (const HelpTopic& topic : Topics)
        if (name.compare(topic.File, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8("Quilvane Surface Help \u2014 %1").arg(topic.Topic);
    return documentTitle.isEmpty() ? name : documentTitle;
}

QString FindHelpFile(const QString& name) {
    const QStringList folders = {QDir::currentPath(), QStringLiteral(QV_HELP_DIR),
                                 QCoreApplication::applicationDirPath() + "/help",
                                 QCoreApplication::applicationDirPath() + "/../share/quilvane/help"};
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QFileInfo candidate(QDir(folder), name);
        if (candidate.isFile()) return candidate.absoluteFilePath();
    }
    return {};
}

// "x,y,width,height", or nothing.
std::optional<QRect> ParseRect(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

// The request on the command line. --help and --version answer and end
// the program (0), a wrong option or argument ends it with exit code 2
// and a message; otherwise nothing (-1). Read before the windowing
// system is reached, so that the answers need no display.
int ReadArguments(const QStringList& arguments, HelpRequest& request) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Shows a Quilvane Surface help file (by default the user guide).");
    parser.addHelpOption();
    // -V as quilvane-cli has it (Qt's own version option would be -v).
    const QCommandLineOption version(QStringList{"V", "version"}, "Displays version information.");
    parser.addOption(version);
    const QCommandLineOption avoid("avoid", "A window not to cover, as x,y,width,height (may be repeated).",
                                   "rectangle");
    parser.addOption(avoid);
    parser.addPositionalArgument("FILE", "The help file to show (default QUILVANE.HLP).", "[FILE]");
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quilvane-help: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet("help")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        if (arguments.size() > 2) {
            std::fprintf(stderr, "quilvane-help: --version takes no argument\n");
            return 2;
        }
        std::printf("quilvane-help %s\n", qv::ProjectVersion);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "quilvane-help: one help file at a time, not %lld: %s\n", qlonglong(files.size()),
                     qPrintable(files.join(' ')));
        return 2;
    }
    for (const QString& text : parser.values(avoid)) {
        const std::optional<QRect> rect = ParseRect(text);
        if (!rect) {
            std::fprintf(stderr, "quilvane-help: --avoid %s: not x,y,width,height\n", qPrintable(text));
            return 2;
        }
        request.Avoid << *rect;
    }
    request.File = files.isEmpty() ? QStringLiteral("QUILVANE.HLP") : files.first();
    return -1;
}

// Answered before the windowing system is reached, unless an option of
// Qt's own needs QApplication to take it away first (-1 then).
int AnswerArguments(int argc, char** argv, HelpRequest& request) {
    const QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName("quilvane-help");
    if (qv::app::HasQtOption(QCoreApplication::arguments())) return -1;
    return ReadArguments(QCoreApplication::arguments(), request);
}

// Within the screen's available area at any scale, beside the windows
// named to avoid where there is room; never so tall that it must cover
// their button strip.
void Place(QWidget& window, const QList<QRect>& avoid) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = DesignSize.boundedTo(area.size() - FrameAllowance - QSize(0, ProgramStripRoom));
    window.resize(size);
    window.move(qv::app::PlaceBeside(size + FrameAllowance, avoid, area));
}

}  // namespace

int main(int argc, char** argv) {
    HelpRequest request;
    if (const int answered = AnswerArguments(argc, argv, request); answered >= 0) return answered;
    QApplication application(argc, argv);
    QApplication::setApplicationName("quilvane-help");
    QApplication::setApplicationVersion(qv::ProjectVersion);
    if (request.File.isEmpty())
        if (const int answered = ReadArguments(QApplication::arguments(), request); answered >= 0) return answered;
    QTextBrowser browser;
    browser.setObjectName("HelpBrowser");
    browser.setOpenExternalLinks(false);
    const QString path = FindHelpFile(request.File);
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        browser.setHtml(QString::fromUtf8(file.readAll()));
        browser.setSearchPaths({QFileInfo(path).absolutePath()});
        browser.setWindowTitle(TitleFor(request.File, browser.documentTitle()));
    } else {
        browser.setPlainText(QString("Help file %1 not found").arg(request.File));
        browser.setWindowTitle(TitleFor(request.File, {}));
    }
    Place(browser, request.Avoid);
    browser.show();
    return QApplication::exec();
}
