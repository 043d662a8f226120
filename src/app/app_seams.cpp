#include "app/app_seams.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>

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
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void ShowMessage(QWidget* parent, const QString& text) {
    if (testOnly_MessageBox) {
        testOnly_MessageBox(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok,
                    parent);
    // A dialog's border: a close button only.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.exec();
}

void ShowMessage(QWidget* parent, const QString& text, const QString& detail) {
    if (detail.isEmpty()) return ShowMessage(parent, text);
    if (testOnly_MessageDetail) testOnly_MessageDetail(text, detail);
    if (testOnly_MessageBox) {
        testOnly_MessageBox(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setDetailedText(detail);
    box.exec();
}

bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder) {
    if (testOnly_StartDetached) return testOnly_StartDetached(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}

QSize DesktopSize() {
    if (testOnly_ScreenSize) return testOnly_ScreenSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace qv::app
