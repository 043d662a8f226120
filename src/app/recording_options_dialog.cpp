/*
 * Edits a copy of the recording options in a modal dialog. EditRecordingOptions loads the stored
 * options, fills the fields through Show and reads them back through Chosen only when the user
 * accepts, so cancelling stores nothing. The spin boxes hold their numbers within the same limits
 * the loader applies. The redraw interval is fixed when the dialog is built; together with the
 * frame rate it makes the pacing note, which follows each change of the rate.
 */
#include "app/recording_options_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/app_seams.h"
#include "app/window_placement.h"

namespace qv::app {

RecordingOptionsDialog::RecordingOptionsDialog(QWidget* parent, int redrawMilliseconds)
    : QDialog(parent, DialogBorderFlags), redrawMilliseconds_(redrawMilliseconds) {
    setObjectName("RecordingOptionsDialog");
    setWindowTitle("Recording Options");
    perRedraw_ = new QRadioButton("One frame at each redraw of the surface", this);
    perRedraw_->setObjectName("PerRedrawButton");
    // One frame per redraw makes a video much shorter than the time it
    // took: the note says how much, in the window's present pacing.
    pacingNote_ = new QLabel(this);
    pacingNote_->setObjectName("PacingNote");
    pacingNote_->setWordWrap(true);
    pacingNote_->setIndent(20);
    perSteps_ = new QRadioButton("One frame every", this);
    perSteps_->setObjectName("PerStepsButton");
    everySteps_ = new QSpinBox(this);
    everySteps_->setObjectName("EveryStepsSpin");
    everySteps_->setRange(1, MaxEverySteps);
    everySteps_->setSuffix(" time steps");
    auto* steps = new QHBoxLayout;
    steps->addWidget(perSteps_);
    steps->addWidget(everySteps_);
    steps->addStretch();
    fps_ = new QSpinBox(this);
    fps_->setObjectName("FpsSpin");
    fps_->setRange(1, MaxRecordingFps);
    fps_->setSuffix(" frames a second");
    target_ = new QLineEdit(this);
    target_->setObjectName("TargetEdit");
    target_->setPlaceholderText(VideosFolder());
    // Wide enough for the whole of a usual folder's path.
    target_->setMinimumWidth(target_->fontMetrics().horizontalAdvance(VideosFolder() + "/Quilvane Surface") + 16);
    auto* choose = new QPushButton("Choose...", this);
    choose->setObjectName("ChooseTargetButton");
    auto* videos = new QPushButton("Videos Folder", this);
    videos->setObjectName("VideosFolderButton");
    auto* target = new QHBoxLayout;
    target->addWidget(target_, 1);
    target->addWidget(choose);
    target->addWidget(videos);
    auto* form = new QFormLayout;
    form->addRow("Played at", fps_);
    form->addRow("Folder or file", target);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(perRedraw_);
    layout->addWidget(pacingNote_);
    layout->addLayout(steps);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(choose, &QPushButton::clicked, this, &RecordingOptionsDialog::ChooseTarget);
    // An empty field stands for the Videos folder, whose path then shows as the placeholder.
    connect(videos, &QPushButton::clicked, target_, &QLineEdit::clear);
    connect(perSteps_, &QRadioButton::toggled, everySteps_, &QSpinBox::setEnabled);
    connect(fps_, &QSpinBox::valueChanged, this, &RecordingOptionsDialog::ShowPacingNote);
    // The connection above reports only later changes, so the first note is set here.
    ShowPacingNote();
}

void RecordingOptionsDialog::ShowPacingNote() {
    pacingNote_->setText(RedrawPacingNote(redrawMilliseconds_, fps_->value()));
    // A hidden label takes no room in the layout, so an empty note leaves no gap.
    pacingNote_->setVisible(!pacingNote_->text().isEmpty());
}

void RecordingOptionsDialog::Show(const RecordingOptions& o) {
    // Both buttons have the dialog as parent, so Qt keeps them exclusive: whichever of these two
    // lines passes true also unchecks the other button.
    perRedraw_->setChecked(!o.PerSteps);
    perSteps_->setChecked(o.PerSteps);
    // The toggled signal comes only when the state changes; a perSteps_ button that was already
    // unchecked would otherwise leave the spin box enabled.
    everySteps_->setEnabled(o.PerSteps);
    everySteps_->setValue(o.EverySteps);
    fps_->setValue(o.Fps);
    target_->setText(o.Target);
}

RecordingOptions RecordingOptionsDialog::Chosen() const {
    RecordingOptions o;
    o.PerSteps = perSteps_->isChecked();
    // Read under either pacing, so the step interval is kept while redraw pacing is chosen.
    o.EverySteps = everySteps_->value();
    o.Fps = fps_->value();
    // A target of blanks alone becomes empty and so means the Videos folder.
    o.Target = target_->text().trimmed();
    return o;
}

// A file chosen here is written again by every recording; a folder typed
// into the field gets a new dated name each time.
void RecordingOptionsDialog::ChooseTarget() {
    const QString start = target_->text().isEmpty() ? VideosFolder() : target_->text();
    const QString path = ChooseFile(this, {"Record to", "Videos (*.mp4 *.webm *.mkv)", "mp4", start, true});
    // An empty path leaves the target as it was.
    if (!path.isEmpty()) target_->setText(path);
}

void EditRecordingOptions(QWidget* parent, int redrawMilliseconds) {
    RecordingOptionsDialog dialog(parent, redrawMilliseconds);
    dialog.Show(LoadRecordingOptions());
    if (dialog.exec() == QDialog::Accepted) SaveRecordingOptions(dialog.Chosen());
}

}  // namespace qv::app
