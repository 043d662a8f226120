#pragma once
// How the Record command paces its frames and where its video goes, kept
// in the program's own settings (never in the configuration file or a
// surface).
#include <QDateTime>
#include <QString>

namespace qv::app {

struct RecordingOptions {
    // One frame at each redraw of the window (false) or one every
    // EverySteps time steps, at the clocks that are multiples of it (true).
    bool PerSteps = false;
    int EverySteps = 10;
    int Fps = 25;    // frames a second when the video is played
    QString Target;  // a folder or a .mp4/.webm/.mkv file; empty: the Videos folder
};

inline constexpr int MaxEverySteps = 1000000;
inline constexpr int MaxRecordingFps = 240;

RecordingOptions LoadRecordingOptions();
void SaveRecordingOptions(const RecordingOptions& o);

// The user's Videos folder, or the home folder on a desktop without one.
QString VideosFolder();

// The file a recording started at `when` writes: the target file itself,
// or "Quilvane Surface 2026-12-24 01-02-03.mp4" in the target folder (the
// Videos folder without one), with " (2)", " (3)", ... before the
// extension when that name is taken.
QString RecordingPath(const RecordingOptions& o, const QDateTime& when);

// How long the video of a minute recorded one frame per redraw plays, said
// for the options: "The window redraws every 2 s: a minute recorded plays
// for 1.2 s at 25 frames a second."
QString RedrawPacingNote(int redrawMilliseconds, int fps);

// A target that could not be recorded to is forgotten (the Videos folder
// is the target again), so the next Record does not fail the same way.
void ForgetRecordingTarget();

}  // namespace qv::app
