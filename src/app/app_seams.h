#pragma once
// The program's few contacts with the desktop that a test must be able to
// replace: the file dialogs, the message box, starting the help viewer and
// the size of the screen. Each hook is empty in the program; a test sets it.
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QObject;
class QWidget;

namespace qv::app {

// The application title: the caption of every message box.
inline constexpr const char* ApplicationTitle = "Quilvane Surface";

// The filter of the dialogs that load and save surface files.
inline constexpr const char* SurfaceFileFilter = "Quilvane Surfaces (*.qvf *.QVF)";

struct FileDialogRequest {
    QString Title;
    QString Filter;          // Qt form, such as SurfaceFileFilter
    QString DefaultSuffix;   // without the dot
    QString InitialPath;     // file name the dialog opens on, or a folder
    bool Save = false;
};

// Returns the chosen path, or an empty string when the user cancels.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;
// Records the text of a message box instead of showing it.
using MessageHook = std::function<void(const QString& text)>;
// Starts program with arguments in folder; false when it cannot be started.
using StartDetachedHook =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)>;
using ScreenSizeHook = std::function<QSize()>;
// Records the detail shown under a message box's text.
using MessageDetailHook = std::function<void(const QString& text, const QString& detail)>;

extern FileDialogHook testOnly_FileDialog;
extern MessageHook testOnly_MessageBox;
extern StartDetachedHook testOnly_StartDetached;
extern ScreenSizeHook testOnly_ScreenSize;
extern MessageDetailHook testOnly_MessageDetail;

QString ChooseFile(QWidget* parent, const FileDialogRequest& request);
// Where a surface dialog opens: on the file last used, or in the home
// folder before there is one.
QString SurfaceDialogStart(const std::string& lastFile);

// A modal message box with the text and an OK button only.
void ShowMessage(QWidget* parent, const QString& text);
// The same with what and which (the file and the reason) on the line under
// the text, in the message itself; an empty detail shows the text alone.
void ShowMessage(QWidget* parent, const QString& text, const QString& detail);
// The text such a message shows: every refusal in the one style.
QString MessageText(const QString& text, const QString& detail);

// Starts a program as a child process of owner without waiting for it;
// false when it cannot be started. The child goes on until EndChildren
// (the help viewers close when the program quits).
bool StartChild(const QString& program, const QStringList& arguments, const QString& folder, QObject* owner);
// Asks each child owner started to end (SIGTERM), and waits a moment.
void EndChildren(QObject* owner);

// The primary screen's size in pixels.
QSize DesktopSize();

}  // namespace qv::app
