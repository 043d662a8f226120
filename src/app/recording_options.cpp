/*
 * Keeps the recording choices in the program's settings and turns them into a file path and a
 * pacing note. Loading brings the numbers back into range, while saving stores them as given, so a
 * value outside the limits is corrected at the next load. The target stays a single string, and
 * whether it means a file or a folder is decided only when a path is asked for.
 */
#include "app/recording_options.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "app/app_settings.h"

namespace qv::app {

RecordingOptions LoadRecordingOptions() {
    const auto settings = OpenSettings();
    RecordingOptions o;
    o.PerSteps = settings->value(RecordingPacingKey, o.PerSteps).toBool();
    // Stored text that is no number reads as 0 and is raised to 1, so the step interval is never
    // zero.
    o.EverySteps = std::clamp(settings->value(RecordingEveryKey, o.EverySteps).toInt(), 1, MaxEverySteps);
    o.Fps = std::clamp(settings->value(RecordingFpsKey, o.Fps).toInt(), 1, MaxRecordingFps);
    o.Target = settings->value(RecordingTargetKey).toString();
    return o;
}

void SaveRecordingOptions(const RecordingOptions& o) {
    const auto settings = OpenSettings();
    settings->setValue(RecordingPacingKey, o.PerSteps);
    settings->setValue(RecordingEveryKey, o.EverySteps);
    settings->setValue(RecordingFpsKey, o.Fps);
    settings->setValue(RecordingTargetKey, o.Target);
}

QString VideosFolder() {
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return movies.isEmpty() ? QDir::homePath() : movies;
}

namespace {

bool IsVideoFileName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "mp4" || suffix == "webm" || suffix == "mkv";
}

}  // namespace

QString RecordingPath(const RecordingOptions& o, const QDateTime& when) {
    // An existing folder named like a video, say clips.mp4, is still used as a folder.
    if (!o.Target.isEmpty() && IsVideoFileName(o.Target) && !QFileInfo(o.Target).isDir()) return o.Target;
    const QDir folder(o.Target.isEmpty() ? VideosFolder() : o.Target);
    const QString stem = "Quilvane Surface " + when.toString("yyyy-MM-dd HH-mm-ss");
    QString path = folder.filePath(stem + ".mp4");
    for (int n = 2; QFileInfo::exists(path); ++n) path = folder.filePath(QString("%1 (%2).mp4").arg(stem).arg(n));
    return path;
}

QString RedrawPacingNote(int redrawMilliseconds, int fps) {
    if (redrawMilliseconds <= 0 || fps <= 0) return {};
    // With a redraw every 2000 ms a minute gives 30 pictures, which at 25 a second play for 1.2 s.
    const double framesAMinute = 60000.0 / redrawMilliseconds;
    const double playSeconds = framesAMinute / fps;
    const QString interval = redrawMilliseconds % 1000 == 0 ? QString("%1 s").arg(redrawMilliseconds / 1000)
                                                            : QString("%1 ms").arg(redrawMilliseconds);
    const QString plays = playSeconds >= 10 ? QString("%1 s").arg(qRound(playSeconds))
                                            : QString("%1 s").arg(playSeconds, 0, 'f', 1);
    return QString("The window redraws every %1: a minute recorded plays for %2 at %3 frames a second.")
        .arg(interval, plays)
        .arg(fps);
}

void ForgetRecordingTarget() { OpenSettings()->remove(RecordingTargetKey); }

}  // namespace qv::app
