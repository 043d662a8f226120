/*
 * Checks a path that comes from outside, hands it to the window's load and, if asked, starts the
 * run. Separately, it picks a surface file out of dropped data and keeps the list of recent paths
 * in the settings, which is read afresh at each use.
 */
#include "app/surface_opening.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/app_seams.h"
#include "app/app_settings.h"
#include "app/main_window.h"

namespace qv::app {

bool OpenSurfaceFile(MainWindow& form, const QString& path, bool start) {
    if (!form.session().HasSurface()) return false;
    // Missing and unreadable files are named here; a file that opens but is
    // no surface is refused by the load with its own message.
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        ShowMessage(&form, CannotOpenCaption,
                    QString("%1: %2").arg(path, file.exists() ? "it is not a readable file" : "no such file"));
        return false;
    }
    // The load gets an absolute path, so the name stays valid if the working directory changes.
    if (!form.LoadEntire(file.absoluteFilePath().toStdString())) return false;
    if (start && !form.session().Running()) form.StartStop();
    return true;
}

QString DroppedSurfaceFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return path.endsWith(".qvf", Qt::CaseInsensitive) ? path : QString();
}

QStringList RecentSurfaces() { return OpenSettings()->value(RecentSurfacesKey).toStringList(); }

void AddRecentSurface(const QString& path) {
    QStringList recent = RecentSurfaces();
    // Removing the path first moves a known one to the front instead of listing it twice. The
    // match is on the exact text, so two spellings of one file count as two entries. With eight
    // listed, a new ninth pushes out the last.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > RecentSurfaceLimit) recent.removeLast();
    OpenSettings()->setValue(RecentSurfacesKey, recent);
}

}  // namespace qv::app
