/*
 * Opens the dialogs and message boxes, starts and ends child processes and measures the screen.
 * Each of these looks at its hook first, and a hook that is set answers in place of the desktop.
 * Children carry their owner as parent and a fixed object name, which is how EndChildren finds
 * again what StartChild began.
 */
#include "app/app_seams.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSpacerItem>

#include "app/text_fit.h"
#include "app/window_placement.h"

namespace qv::app {

FileDialogHook testOnly_FileDialog;
MessageHook testOnly_MessageBox;
StartDetachedHook testOnly_StartDetached;
ScreenSizeHook testOnly_ScreenSize;
MessageDetailHook testOnly_MessageDetail;

QString SurfaceDialogStart(const std::string& lastFile) {
    return lastFile.empty() ? QDir::homePath() : QString::fromStdString(lastFile);
}

QString ChooseFile(QWidget* parent, const FileDialogRequest& request) {
    if (testOnly_FileDialog) return testOnly_FileDialog(request);
    QFileDialog dialog(parent, request.Title, request.InitialPath, request.Filter);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a save name a file that does not exist yet.
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

namespace {

// Room under the text for the window title: QMessageBox sizes itself by
// its text alone, and a short text clipped the title ("Quilva… urface").
void MakeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // The spacer takes a new last row across all columns and has no height, so it can only widen
    // the box.
    grid->addItem(new QSpacerItem(WidthForTitle(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QString MessageText(const QString& text, const QString& detail) {
    return detail.isEmpty() ? text : text + "\n" + detail;
}

void ShowMessage(QWidget* parent, const QString& text) {
    if (testOnly_MessageBox) {
        testOnly_MessageBox(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setWindowFlags(DialogBorderFlags);
    MakeRoomForTitle(box);
    box.exec();
}

void ShowMessage(QWidget* parent, const QString& text, const QString& detail) {
    // This hook only listens: the joined text still goes on to the other ShowMessage, and so to
    // its hook or the screen.
    if (!detail.isEmpty() && testOnly_MessageDetail) testOnly_MessageDetail(text, detail);
    ShowMessage(parent, MessageText(text, detail));
}

namespace {

const char* const ChildName = "ChildProcess";
constexpr int ChildStartMilliseconds = 5000;
constexpr int ChildEndMilliseconds = 2000;

}  // namespace

bool StartChild(const QString& program, const QStringList& arguments, const QString& folder, QObject* owner) {
    if (testOnly_StartDetached) return testOnly_StartDetached(program, arguments, folder);
    auto* child = new QProcess(owner);
    child->setObjectName(ChildName);
    child->setWorkingDirectory(folder);
    // Its messages go where the program's go; nothing waits to be read.
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->setInputChannelMode(QProcess::ForwardedInputChannel);
    // A child that ends by itself removes its own object, so EndChildren does not meet it later.
    QObject::connect(child, &QProcess::finished, child, &QObject::deleteLater);
    child->start(program, arguments);
    // Blocks for at most five seconds. A program that could not be started sends no finished
    // signal, so its object is deleted here.
    if (child->waitForStarted(ChildStartMilliseconds)) return true;
    delete child;
    return false;
}

void EndChildren(QObject* owner) {
    const QList<QProcess*> children = owner->findChildren<QProcess*>(ChildName, Qt::FindDirectChildrenOnly);
    // All are asked before any is waited for, so they wind down side by side. The waits can still
    // add up: three children that ignore the request take 3 x 2000 ms, six seconds, until the last
    // is killed.
    for (QProcess* child : children) child->terminate();
    for (QProcess* child : children)
        if (!child->waitForFinished(ChildEndMilliseconds)) child->kill();
    // Collects the killed ones, so that no QProcess is deleted while its program still runs.
    for (QProcess* child : children) child->waitForFinished(ChildEndMilliseconds);
    qDeleteAll(children);
}

QSize DesktopSize() {
    if (testOnly_ScreenSize) return testOnly_ScreenSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen callers still get a usable, non-empty size.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace qv::app
