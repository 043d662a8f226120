// quilvane-help: the program's own help viewer. It shows one help file,
// looked up in the current folder first and then in the installed data
// folder, in a plain text-browser window.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <cstdio>
#include <cstdlib>

#include "quilvane_version.h"

#ifndef QV_HELP_DIR
#define QV_HELP_DIR ""
#endif

namespace {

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

// The help file named on the command line, or the user guide. --help and
// --version answer and end the program; a wrong option ends it with exit
// code 2 and the parser's message.
QString HelpFileFromArguments(const QApplication& application) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Shows a Quilvane Surface help file (by default the user guide).");
    parser.addHelpOption();
    // -V as quilvane-cli has it (Qt's own version option would be -v).
    const QCommandLineOption version(QStringList{"V", "version"}, "Displays version information.");
    parser.addOption(version);
    parser.addPositionalArgument("FILE", "The help file to show (default QUILVANE.HLP).", "[FILE]");
    if (!parser.parse(application.arguments())) {
        std::fprintf(stderr, "quilvane-help: %s\n", qPrintable(parser.errorText()));
        std::exit(2);
    }
    if (parser.isSet("help")) parser.showHelp(0);
    if (parser.isSet(version) && application.arguments().size() > 2) {
        std::fprintf(stderr, "quilvane-help: --version takes no argument\n");
        std::exit(2);
    }
    if (parser.isSet(version)) {
        std::printf("quilvane-help %s\n", qv::ProjectVersion);
        std::exit(0);
    }
    const QStringList files = parser.positionalArguments();
    return files.isEmpty() ? QStringLiteral("QUILVANE.HLP") : files.first();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("quilvane-help");
    QApplication::setApplicationVersion(qv::ProjectVersion);
    const QString name = HelpFileFromArguments(application);
    QTextBrowser browser;
    browser.setObjectName("HelpBrowser");
    browser.setOpenExternalLinks(false);
    browser.resize(720, 640);
    const QString path = FindHelpFile(name);
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        browser.setHtml(QString::fromUtf8(file.readAll()));
        browser.setSearchPaths({QFileInfo(path).absolutePath()});
        browser.setWindowTitle(name);
    } else {
        browser.setPlainText(QString("Help file %1 not found").arg(name));
        browser.setWindowTitle(name);
    }
    browser.show();
    return QApplication::exec();
}
