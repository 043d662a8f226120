#include "app/recording.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include "app/app_seams.h"
#include "app/recording_options.h"
#include "app/step_frames.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "sim/worker.h"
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

QString Elapsed(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

}  // namespace

Recording::Recording(MainWindow& form, QAction* toggle) : QObject(&form), form_(form), toggle_(toggle) {
    setObjectName("Recording");
    toggle_->setCheckable(true);
    connect(toggle_, &QAction::triggered, this, [this] { Toggle(); });
    connect(&form_, &MainWindow::populationReplaced, this, [this] { End(); });

    // Over the unused right end of the status bar's first panel, the wide
    // one: the panels keep their places and their text. (The last panel
    // lies beyond the window's edge at the program's own window width.)
    Indicator = new QLabel(form_.StatusBar1);
    Indicator->setObjectName("RecordingIndicator");
    Indicator->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Indicator->setStyleSheet(RecordingLook);
    Indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    Indicator->hide();
    statusBar_ = form_.StatusBar1;
    statusBar_->installEventFilter(this);

    // The first panel shows the summary line again at the next redraw; the
    // saved file's name stays in view a while longer in the indicator.
    SavedNoteTimer = new QTimer(this);
    SavedNoteTimer->setSingleShot(true);
    SavedNoteTimer->setInterval(SavedNoteMilliseconds);
    connect(SavedNoteTimer, &QTimer::timeout, Indicator, &QLabel::hide);

    Tick = new QTimer(this);
    Tick->setObjectName("RecordingTick");
    Tick->setInterval(TickMilliseconds);
    connect(Tick, &QTimer::timeout, this, [this] {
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
    if (!form_.SurfaceAllocated || form_.SurfaceBitmap().isNull()) {
        ShowMessage(&form_, "There is no surface to record.");
        return false;
    }
    const RecordingOptions options = LoadRecordingOptions();
    path_ = RecordingPath(options, QDateTime::currentDateTime());
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        Failed("The video could not be recorded.", folder + ": the folder cannot be made");
        return false;
    }
    size_ = form_.SurfaceBitmap().size();
    try {
        encoder_ = std::make_unique<video::EncodingThread>(std::make_unique<video::VideoEncoder>(
            path_.toStdString(), size_.width(), size_.height(), options.Fps, 1));
    } catch (const video::VideoError& e) {
        QFile::remove(path_);
        Failed("The video could not be recorded.", QString::fromStdString(e.what()));
        return false;
    }
    dropped_ = lastFrames_ = 0;
    if (options.PerSteps && form_.worker()) {
        stepFrames_ = std::make_unique<StepFrames>(options.EverySteps, size_, form_.display(), *encoder_);
        MainWindow::WorkerHold hold(form_);
        form_.worker()->SetStepHook(&StepFrames::AtStepEnd, stepFrames_.get(), RecordingHookSlot);
    } else {
        // The picture as it is shown now opens the video.
        encoder_->Offer(form_.SurfaceBitmap());
    }
    elapsed_.start();
    toggle_->setChecked(true);
    Tick->start();
    ShowIndicator();
    return true;
}

void Recording::End(const QString& reason) {
    if (!IsOn()) return;
    Tick->stop();
    if (stepFrames_ && form_.worker()) {
        // The hold waits for the worker to leave the step, which it does as
        // soon as the encoding thread takes its last frame.
        MainWindow::WorkerHold hold(form_);
        form_.worker()->SetStepHook(nullptr, nullptr, RecordingHookSlot);
    }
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
    QString note = QString("Video saved: %1 (%2 frames)").arg(path_).arg(result.Frames);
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
        stepFrames_->SetLook(form_.display());
    else
        encoder_->Offer(picture);
}

int64_t Recording::Frames() const {
    if (!encoder_) return lastFrames_;
    return stepFrames_ ? stepFrames_->Taken() : encoder_->Queued();
}

void Recording::ShowIndicator() {
    SavedNoteTimer->stop();
    Indicator->setStyleSheet(RecordingLook);
    Indicator->setText(QString::fromUtf8("\u25CF REC %1 ").arg(Elapsed(elapsed_.elapsed())));
    Indicator->setToolTip(QString("%1 frames to %2").arg(Frames()).arg(path_));
    PlaceIndicator();
    Indicator->show();
    Indicator->raise();
}

// In the first panel, as the auto-save says when it has saved; after the
// command that ended the recording, which may set that panel itself.
void Recording::Told(const QString& text) {
    Indicator->hide();
    QTimer::singleShot(0, &form_, [this, text] { form_.SetStatus(0, text); });
}

void Recording::ShowSavedNote() {
    Indicator->setStyleSheet(SavedLook);
    Indicator->setText(QString("Video saved: %1 ").arg(QFileInfo(path_).fileName()));
    Indicator->setToolTip(path_);
    PlaceIndicator();
    Indicator->show();
    Indicator->raise();
    SavedNoteTimer->start();
}

void Recording::Failed(const QString& text, const QString& detail) {
    Indicator->hide();
    ShowMessage(&form_, text, detail);
}

// At the first panel's right end, as wide as its text, within its sunken
// frame.
void Recording::PlaceIndicator() {
    const QRect panel = form_.StatusBar1->findChild<QLabel*>("StatusPanel0")->geometry();
    const int width = std::min(Indicator->sizeHint().width(), panel.width() - 4);
    Indicator->setGeometry(panel.right() - width - 1, panel.top() + 2, width, panel.height() - 4);
}

// The first panel's width follows the window's. The filter also sees the
// status bar's last events while the window is being destroyed, when form_
// is no longer a whole MainWindow: only the pointer kept here is compared.
bool Recording::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == statusBar_ && IsOn()) PlaceIndicator();
    return false;
}

}  // namespace qv::app
