#pragma once
// Opening a surface file that comes from outside the Load Options window:
// named on the command line, dropped on the main window or chosen from
// the recent surfaces. Each is loaded as Load Entire.
#include <QString>
#include <QStringList>

class QMimeData;

namespace qv::app {

class MainWindow;

// The first line of the message for a file that is missing or cannot be
// read; the file and the reason follow on the next.
inline constexpr const char* CannotOpenCaption = "Cannot Open File";

// Loads path whole; start runs the surface afterwards. A refused file is
// said so in a message box and changes nothing.
bool OpenSurfaceFile(MainWindow& form, const QString& path, bool start);

// The one local surface file (.qvf, any case) that data carries, or an
// empty string when it carries none or several.
QString DroppedSurfaceFile(const QMimeData* data);

// The recent surfaces, newest first, kept with QSettings.
inline constexpr int RecentSurfaceLimit = 8;
QStringList RecentSurfaces();
void AddRecentSurface(const QString& path);

}  // namespace qv::app
