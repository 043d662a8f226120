#pragma once
// The Record command: a video of the surface as the window shows it,
// written while the simulation runs.
//
// Paced by redraws (the default), each picture the window draws of the
// surface is queued for the encoding thread as it is; a picture that
// finds the queue full is dropped and counted, so neither the window nor
// the worker ever waits for the encoder. Paced by time steps, the worker
// draws the frames itself at those clocks (StepFrames).
//
// Stopping the recording, Stop, a load, Re-Initialize, a picture of another
// size and closing the program all finish the file; the status bar's red
// indicator shows while it is being written, and its first panel names the
// file once it is finished.
#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

class QAction;
class QImage;
class QTimer;

namespace qv::video {
class EncodingThread;
}

namespace qv::app {

class MainWindow;
class Session;
class StepFrames;
struct RecordingOptions;

// The indicator while recording: "● REC 0:06 · 12 frames".
QString IndicatorText(qint64 milliseconds, int64_t frames);

class Recording : public QObject {
    Q_OBJECT
public:
    // toggle is the checkable Record action, kept in step with the state.
    Recording(MainWindow& form, Session& session, QAction* toggle);
    ~Recording() override;

    bool IsOn() const { return encoder_ != nullptr; }
    // Starts a recording, or finishes the one being made.
    void Toggle();
    // False (after telling the user) when the file cannot be made.
    bool Begin();
    // Finishes the file and says where it went; why it ended goes with
    // the message when something other than the user ended it.
    void End(const QString& reason = QString());

    // The window drew its picture of the surface.
    void PictureDrawn(const QImage& picture);

    // The file being written, or the last one written.
    QString Path() const { return path_; }
    // Frames in the video so far (or in the last one finished), and the
    // pictures the last one left out for a full queue.
    int64_t Frames() const;
    int64_t Dropped() const { return dropped_; }

private:
    void ShowIndicator();
    void Told(const QString& text);
    void ShowSavedNote();
    void FailedTarget(const RecordingOptions& options, const QString& detail);
    void Failed(const QString& text, const QString& detail);

    MainWindow& form_;
    Session& session_;
    QAction* toggle_;
    QTimer* tick_;            // the indicator's clock while recording
    QTimer* savedNoteTimer_;  // how long the saved file's name stays
    std::unique_ptr<video::EncodingThread> encoder_;
    std::unique_ptr<StepFrames> stepFrames_;
    QSize size_;
    QString path_;
    QElapsedTimer elapsed_;
    int64_t dropped_ = 0;
    int64_t lastFrames_ = 0;
};

}  // namespace qv::app
