// quilvane-help: the program's own help viewer. It shows one help file,
// looked up in the current folder first and then in the installed data
// folder, in a plain text-browser window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>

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

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("QUILVANE.HLP");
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
