#include "render/gui_application.h"

#include <QByteArray>
#include <QGuiApplication>

namespace qv {

namespace {

QtMessageHandler previousHandler = nullptr;

// Headless runs have no session runtime folder; Qt's note about making one
// of its own is no news to a command-line user.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

}  // namespace

void PrepareHeadlessPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(QuietHandler);
}

void EnsureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) return;
    PrepareHeadlessPlatform();
    // QGuiApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "quilvane";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

}  // namespace qv

#if defined(__SANITIZE_ADDRESS__)
// fontconfig, which the fonts come from, keeps its configuration caches for
// the life of the process; a leak check at exit would report them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The list of suppressions used would go to standard error at exit, where
// the command-line tests expect only the program's own messages.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
