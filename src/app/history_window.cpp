// The History window: timeline, frames, going back, branching, files.
#include "app/history_window.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "app/history_keeper.h"
#include "app/main_window.h"
#include "app/session.h"
#include "store/file_io.h"
#include "store/history_replay.h"

namespace qv::app {

namespace {

constexpr int RefreshMilliseconds = 250;
constexpr int ThumbnailWidth = 354;            // half the default surface's picture
constexpr uint64_t FrameBudget = 32 << 20; // beside the keyframes' budget
constexpr int ProgressAfterMs = 500;

QString BranchText(const Segment& s) {
    return QString("Branch %1: clocks %2 to %3").arg(s.Id).arg(s.FirstClock).arg(s.LastClock());
}

}  // namespace

HistoryWindow::HistoryWindow(Session& session, MainWindow& form, QWidget* parent)
    : QDialog(parent), session_(session), form_(form) {
    setObjectName("HistoryForm");
    setWindowTitle("History");
    auto* layout = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName("HistoryPicture");
    picture_->setMinimumSize(ThumbnailWidth, 226);
    picture_->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture_);
    timeline_ = new QSlider(Qt::Horizontal, this);
    timeline_->setObjectName("HistoryTimeline");
    timeline_->setRange(0, 0);  // at the end, which it then follows as the run goes
    layout->addWidget(timeline_);
    clockLabel_ = new QLabel(this);
    clockLabel_->setObjectName("HistoryClock");
    layout->addWidget(clockLabel_);
    auto* buttons = new QHBoxLayout;
    goBack_ = new QPushButton("Go Back Here", this);
    goBack_->setObjectName("GoBackButton");
    goOn_ = new QPushButton("Go on", this);
    goOn_->setObjectName("GoOnButton");
    auto* save = new QPushButton("Save History As…", this);
    save->setObjectName("SaveHistoryButton");
    auto* open = new QPushButton("Open History…", this);
    open->setObjectName("OpenHistoryButton");
    for (QPushButton* b : {goBack_, goOn_, save, open}) buttons->addWidget(b);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel("Branches", this));
    branches_ = new QListWidget(this);
    branches_->setObjectName("BranchesList");
    branches_->setMaximumHeight(110);
    layout->addWidget(branches_);

    // A frame of every picture the main window shows, at the redraw
    // spacing, filed under the clock it was drawn at. Queued: the redraw
    // holds the worker, and the packing need not.
    connect(&form_, &MainWindow::pictureShown, this, &HistoryWindow::TakeFrame, Qt::QueuedConnection);
    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(RefreshMilliseconds);
    connect(frameTimer_, &QTimer::timeout, this, &HistoryWindow::Refresh);
    frameTimer_->start();
    connect(timeline_, &QSlider::valueChanged, this, [this](int clock) { ShowFrameNear(clock); });
    connect(goBack_, &QPushButton::clicked, this, &HistoryWindow::OnGoBack);
    connect(goOn_, &QPushButton::clicked, this, &HistoryWindow::OnGoOn);
    connect(branches_, &QListWidget::itemActivated, this, &HistoryWindow::OnBranchChosen);
    connect(save, &QPushButton::clicked, this, &HistoryWindow::OnSave);
    connect(open, &QPushButton::clicked, this, &HistoryWindow::OnOpen);
    TakeFrame();
    Refresh();
}

// A small copy of the picture the main window shows, filed under the
// clock it was drawn at: no drawing of its own, and no hold of the worker.
void HistoryWindow::TakeFrame() {
    if (!session_.HasSurface() || form_.Picture().isNull()) return;
    HistoryKeeper* keeper = session_.history();
    if (!keeper || keeper->Line() == NoSegment) return;
    const FrameKey key{keeper->Line(), form_.PictureClock()};
    if (frames_.count(key)) return;  // stopped, or no step since the last frame
    const QImage& picture = form_.Picture();
    QByteArray packed;
    QBuffer buffer(&packed);
    buffer.open(QIODevice::WriteOnly);
    picture.scaledToWidth(std::min(ThumbnailWidth, picture.width()), Qt::SmoothTransformation).save(&buffer, "PNG");
    frameBytes_ += uint64_t(packed.size());
    frames_[key] = packed;
    ThinFrames();
}

// Over the frames' budget, every other frame of the older half goes: the
// spacing doubles with age, and the whole run keeps its pictures.
void HistoryWindow::ThinFrames() {
    while (frameBytes_ > FrameBudget && frames_.size() > 4) {
        size_t i = 0;
        const size_t half = frames_.size() / 2;
        for (auto it = frames_.begin(); it != frames_.end() && i < half; ++i) {
            if (i % 2 == 1) {
                frameBytes_ -= uint64_t(it->second.size());
                it = frames_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void HistoryWindow::Refresh() {
    HistoryKeeper* keeper = session_.history();
    if (!keeper) return;
    int64_t first = INT64_MAX, last = INT64_MIN;
    const std::vector<Segment> segments = keeper->History().Segments();
    branches_->blockSignals(true);
    const int row = branches_->currentRow();
    branches_->clear();
    for (const Segment& s : segments) {
        if (s.Keyframes.empty()) continue;
        first = std::min<int64_t>(first, s.FirstClock);
        last = std::max<int64_t>(last, s.LastClock());
        // A segment's end is a branch's unless a later segment went on
        // from that end (a stop and a start); one that left it earlier
        // is a branch of its own.
        const bool tip = std::none_of(segments.begin(), segments.end(), [&](const Segment& c) {
            return c.Parent == s.Id && c.FirstClock >= s.LastClock();
        });
        if (tip) {
            auto* item = new QListWidgetItem(BranchText(s) + (s.Id == keeper->Line() ? "  (current)" : ""), branches_);
            item->setData(Qt::UserRole, s.Id);
        }
    }
    branches_->setCurrentRow(std::min(row, branches_->count() - 1));
    branches_->blockSignals(false);
    const bool any = first <= last;
    goBack_->setEnabled(any);
    if (!any) return;
    const bool atEnd = timeline_->value() == timeline_->maximum();
    timeline_->blockSignals(true);
    timeline_->setRange(int(first), int(last));
    if (atEnd && !timeline_->isSliderDown()) timeline_->setValue(int(last));
    timeline_->blockSignals(false);
    ShowFrameNear(timeline_->value());
}

// The frame at or before clock on the line the run is on: of the segment
// that holds the clock, or of the one it left where it has none yet.
void HistoryWindow::ShowFrameNear(int64_t clock) {
    HistoryKeeper* keeper = session_.history();
    if (!keeper) return;
    const std::optional<HistoryPlace> place = keeper->History().Locate(clock, keeper->Line());
    auto it = frames_.end();
    for (std::optional<Segment> s = place ? std::optional<Segment>(place->Of) : std::nullopt; s;
         s = keeper->History().Find(s->Parent)) {
        auto after = frames_.upper_bound({s->Id, clock});
        if (after != frames_.begin() && std::prev(after)->first.first == s->Id) {
            it = std::prev(after);
            break;
        }
    }
    ShowFrame(it == frames_.end() ? NoFrame : it->first);
    // The pictures lie a redraw apart: say which clock the one shown is of.
    QString text = QString("Clock %1").arg(clock);
    if (shownFrame_ != NoFrame && shownFrame_.second != clock)
        text += QString(" (the picture: clock %1)").arg(shownFrame_.second);
    clockLabel_->setText(text);
}

void HistoryWindow::ShowFrame(const FrameKey& key) {
    if (key == shownFrame_) return;
    shownFrame_ = key;
    if (key == NoFrame) {
        // Before the first picture of the line: none rather than another clock's.
        picture_->setText("No picture of this clock");
        picture_->setToolTip(QString());
        return;
    }
    QImage frame;
    frame.loadFromData(frames_.at(key), "PNG");
    picture_->setPixmap(QPixmap::fromImage(frame));
    picture_->setToolTip(QString("The surface at clock %1").arg(key.second));
}

bool HistoryWindow::GoBackTo(int64_t clock) {
    HistoryKeeper* keeper = session_.history();
    if (!keeper) return false;
    session_.Stop();
    form_.Redraw();
    QProgressDialog progress("Going back…", "Cancel", 0, 100, this);
    progress.setObjectName("GoingBackProgress");
    progress.setMinimumDuration(ProgressAfterMs);
    QElapsedTimer shown;
    shown.start();
    RunState state;
    const StoreResult restored = RestoreAt(keeper->History(), clock, state, [&](uint64_t done, uint64_t total) {
        progress.setValue(int(100 * done / std::max<uint64_t>(total, 1)));
        return !progress.wasCanceled();
    }, keeper->Line());
    progress.reset();
    if (restored.Failed) {
        QMessageBox::warning(this, "History", QString::fromStdString(restored.MessageWithDetail()));
        return false;
    }
    const std::optional<HistoryPlace> place = keeper->History().Locate(clock, keeper->Line());
    if (place) keeper->GoOnFrom(place->Of.Id);
    timeline_->setValue(int(clock));  // the clock now shown, whoever asked for it
    const StoreResult taken = session_.TakeRestoredState(state);
    if (taken.GeometryChanged)
        form_.FitViewToSurface();
    else
        form_.Redraw();
    Refresh();
    return true;
}

void HistoryWindow::OnGoBack() { GoBackTo(timeline_->value()); }

void HistoryWindow::ShowClock(int64_t clock) {
    show();
    raise();
    Refresh();
    timeline_->setValue(int(std::clamp<int64_t>(clock, timeline_->minimum(), timeline_->maximum())));
    ShowFrameNear(timeline_->value());
}

// The run goes on from the surface as it now stands: from a past point
// that is a branch, and the later history stays as a branch of its own.
void HistoryWindow::OnGoOn() { form_.GoOn(); }

void HistoryWindow::OnBranchChosen() {
    QListWidgetItem* item = branches_->currentItem();
    HistoryKeeper* keeper = session_.history();
    if (!item || !keeper) return;
    const uint32_t id = item->data(Qt::UserRole).toUInt();
    const std::optional<Segment> s = keeper->History().Find(id);
    if (!s) return;
    keeper->GoOnFrom(id);
    GoBackTo(s->LastClock());
}

QString HistoryWindow::ChooseFile(bool save) {
    if (testOnly_ChooseFile) return testOnly_ChooseFile(save);
    const QString filter = "Histories (*.qvh)";
    return save ? QFileDialog::getSaveFileName(this, "Save History As", QString(), filter)
                : QFileDialog::getOpenFileName(this, "Open History", QString(), filter);
}

void HistoryWindow::OnSave() {
    HistoryKeeper* keeper = session_.history();
    const QString path = keeper ? ChooseFile(true) : QString();
    if (path.isEmpty()) return;
    const std::vector<uint8_t> bytes = keeper->History().FileBytes();
    const StoreResult written = WriteFileReplacing(path.toStdString(), bytes);
    if (written.Failed)
        QMessageBox::warning(this, "History",
                             QString("History not saved: %1: %2").arg(path, QString::fromStdString(written.Message)));
}

void HistoryWindow::OnOpen() {
    HistoryKeeper* keeper = session_.history();
    const QString path = keeper ? ChooseFile(false) : QString();
    if (path.isEmpty()) return;
    HistoryScan scan;
    StoreResult read = ReadHistoryFile(path.toStdString(), scan);
    RunHistory opened;
    if (!read.Failed) read = RunHistory::FromScan(scan, opened);
    if (read.Failed || opened.Empty()) {
        QMessageBox::warning(this, "History", QString::fromStdString(read.Failed ? read.MessageWithDetail()
                                                                                 : path.toStdString() + ": no keyframes"));
        return;
    }
    if (!scan.Damage.empty())
        QMessageBox::information(this, "History",
                                 QString::fromStdString(path.toStdString() + ": damaged at " + scan.Damage +
                                                        "; the records before it are used"));
    session_.Stop();
    const std::vector<Segment> segments = opened.Segments();
    keeper->Replace(opened, segments.back().Id);
    frames_.clear();
    frameBytes_ = 0;
    shownFrame_ = NoFrame;
    GoBackTo(segments.back().LastClock());
    Refresh();
}

}  // namespace qv::app
