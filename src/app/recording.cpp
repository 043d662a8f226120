#include "app/recording.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "app/app_seams.h"
#include "app/recording_options.h"
#include "app/main_window.h"
#include "app/session.h"
#include "app/step_frames.h"
#include "app/widgets.h"
#include "video/encoding_thread.h"
#include "video/video_encoder.h"

namespace qv::app {

namespace {

// The worker's hook slot of the recording; the statistics have slot 0.
constexpr int RecordingHookSlot = 1;

constexpr int TickMilliseconds = 500;
constexpr int SavedNoteMilliseconds = 10000;
const char* const RecordingLook = "color: #E00000; font-weight: bold;";
const char* const SavedLook = "color: palette(window-text);";

}  // namespace

QString IndicatorText(qint64 milliseconds, int64_t frames) {
    const qint64 seconds = milliseconds / 1000;
    return QString::fromUtf8("\u25CF REC %1:%2 \u00B7 %3 %4 ")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QChar('0'))
        .arg(frames)
        .arg(frames == 1 ? "frame" : "frames");
}

Recording::Recording(MainWindow& form, Session& session, QAction* toggle)
    : QObject(&form), form_(form), session_(session), toggle_(toggle), tick_(new QTimer(this)),
      savedNoteTimer_(new QTimer(this)) {
    setObjectName("Recording");
    toggle_->setCheckable(true);
    connect(toggle_, &QAction::triggered, this, [this] { Toggle(); });
    connect(&form_, &MainWindow::populationReplaced, this, [this] { End(); });

    // The first panel shows the summary line again at the next redraw; the
    // saved file's name stays in view a while longer in the indicator.
    savedNoteTimer_->setObjectName("RecordingSavedNoteTimer");
    savedNoteTimer_->setSingleShot(true);
    savedNoteTimer_->setInterval(SavedNoteMilliseconds);
    connect(savedNoteTimer_, &QTimer::timeout, &form_, &MainWindow::HideStatusNote);

    tick_->setObjectName("RecordingTick");
    tick_->setInterval(TickMilliseconds);
    connect(tick_, &QTimer::timeout, this, [this] {
        if (!IsOn()) return;
        if (encoder_->Failed()) {
            End();
            return;
        }
        ShowIndicator();
    });
}

Recording::~Recording() { End(); }

void Recording::Toggle() {
    if (IsOn())
        End();
    else
        Begin();
    toggle_->setChecked(IsOn());
}

bool Recording::Begin() {
    if (IsOn()) return true;
    toggle_->setChecked(false);
    if (!session_.HasSurface() || form_.Picture().isNull()) {
        ShowMessage(&form_, "There is no surface to record.");
        return false;
    }
    const RecordingOptions options = LoadRecordingOptions();
    path_ = RecordingPath(options, QDateTime::currentDateTime());
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        FailedTarget(options, folder + ": the folder cannot be made");
        return false;
    }
    size_ = form_.Picture().size();
    try {
        encoder_ = std::make_unique<video::EncodingThread>(std::make_unique<video::VideoEncoder>(
            path_.toStdString(), size_.width(), size_.height(), options.Fps, 1));
    } catch (const video::VideoError& e) {
        QFile::remove(path_);
        FailedTarget(options, QString::fromStdString(e.what()));
        return false;
    }
    dropped_ = lastFrames_ = 0;
    if (options.PerSteps && session_.worker()) {
        stepFrames_ = std::make_unique<StepFrames>(options.EverySteps, size_, session_.display(), *encoder_);
        session_.SetStepHook(&StepFrames::AtStepEnd, stepFrames_.get(), RecordingHookSlot);
    } else {
        // The picture as it is shown now opens the video.
        encoder_->Offer(form_.Picture());
    }
    elapsed_.start();
    toggle_->setChecked(true);
    tick_->start();
    ShowIndicator();
    return true;
}

void Recording::End(const QString& reason) {
    if (!IsOn()) return;
    tick_->stop();
    // The hook's hold waits for the worker to leave the step, which it does
    // as soon as the encoding thread takes its last frame.
    if (stepFrames_) session_.SetStepHook(nullptr, nullptr, RecordingHookSlot);
    const video::EncodingResult result = encoder_->Finish();
    encoder_.reset();
    stepFrames_.reset();
    dropped_ = result.Dropped;
    lastFrames_ = result.Frames;
    toggle_->setChecked(false);
    if (result.Failed()) {
        QFile::remove(path_);
        Failed("The video could not be recorded.", QString::fromStdString(result.Error));
        return;
    }
    if (result.Frames == 0) {
        QFile::remove(path_);
        Told("No frames were recorded; no video was written.");
        return;
    }
    QString note = QString("Video saved: %1 (%2 frames) in %3")
                       .arg(QFileInfo(path_).fileName())
                       .arg(result.Frames)
                       .arg(QFileInfo(path_).absolutePath());
    if (!reason.isEmpty()) note = reason + " " + note;
    Told(note);
    ShowSavedNote();
}

void Recording::PictureDrawn(const QImage& picture) {
    if (!IsOn()) return;
    if (picture.size() != size_) {
        End("The picture changed size.");
        return;
    }
    if (stepFrames_)
        stepFrames_->SetLook(session_.display());
    else
        encoder_->Offer(picture);
}

int64_t Recording::Frames() const {
    if (!encoder_) return lastFrames_;
    return stepFrames_ ? stepFrames_->Taken() : encoder_->Queued();
}

void Recording::ShowIndicator() {
    savedNoteTimer_->stop();
    form_.ShowStatusNote({IndicatorText(elapsed_.elapsed(), Frames()), RecordingLook,
                          QString("%1 frames to %2").arg(Frames()).arg(path_)});
}

// In the first panel, as the auto-save says when it has saved; after the
// command that ended the recording, which may set that panel itself.
void Recording::Told(const QString& text) {
    form_.HideStatusNote();
    QTimer::singleShot(0, &form_, [this, text] { form_.SetStatus(0, text); });
}

void Recording::ShowSavedNote() {
    const QFileInfo saved(path_);
    form_.ShowStatusNote(
        {QString("Video saved: %1 in %2 ").arg(saved.fileName(), saved.absolutePath()), SavedLook, path_});
    savedNoteTimer_->start();
}

// The target the options named is forgotten, and the message says so:
// every later Record would otherwise fail in the same way.
void Recording::FailedTarget(const RecordingOptions& options, const QString& detail) {
    QString text = "The video could not be recorded.";
    if (!options.Target.isEmpty()) {
        ForgetRecordingTarget();
        text += QString(" The next recording goes to %1.").arg(VideosFolder());
    }
    Failed(text, detail);
}

void Recording::Failed(const QString& text, const QString& detail) {
    form_.HideStatusNote();
    ShowMessage(&form_, text, detail);
}

}  // namespace qv::app
