#include "app/recording_options_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/app_seams.h"
#include "app/window_placement.h"

namespace qv::app {

RecordingOptionsDialog::RecordingOptionsDialog(QWidget* parent) : QDialog(parent, DialogBorderFlags) {
    setObjectName("RecordingOptionsDialog");
    setWindowTitle("Recording Options");
    PerRedraw = new QRadioButton("One frame at each redraw of the surface", this);
    PerRedraw->setObjectName("PerRedrawButton");
    PerSteps = new QRadioButton("One frame every", this);
    PerSteps->setObjectName("PerStepsButton");
    EverySteps = new QSpinBox(this);
    EverySteps->setObjectName("EveryStepsSpin");
    EverySteps->setRange(1, MaxEverySteps);
    EverySteps->setSuffix(" time steps");
    auto* steps = new QHBoxLayout;
    steps->addWidget(PerSteps);
    steps->addWidget(EverySteps);
    steps->addStretch();
    Fps = new QSpinBox(this);
    Fps->setObjectName("FpsSpin");
    Fps->setRange(1, MaxRecordingFps);
    Fps->setSuffix(" frames a second");
    Target = new QLineEdit(this);
    Target->setObjectName("TargetEdit");
    Target->setPlaceholderText(VideosFolder());
    // Wide enough for the whole of a usual folder's path.
    Target->setMinimumWidth(Target->fontMetrics().horizontalAdvance(VideosFolder() + "/Quilvane Surface") + 16);
    auto* choose = new QPushButton("Choose...", this);
    choose->setObjectName("ChooseTargetButton");
    auto* videos = new QPushButton("Videos Folder", this);
    videos->setObjectName("VideosFolderButton");
    auto* target = new QHBoxLayout;
    target->addWidget(Target, 1);
    target->addWidget(choose);
    target->addWidget(videos);
    auto* form = new QFormLayout;
    form->addRow("Played at", Fps);
    form->addRow("Folder or file", target);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PerRedraw);
    layout->addLayout(steps);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(choose, &QPushButton::clicked, this, &RecordingOptionsDialog::ChooseTarget);
    connect(videos, &QPushButton::clicked, Target, &QLineEdit::clear);
    connect(PerSteps, &QRadioButton::toggled, EverySteps, &QSpinBox::setEnabled);
}

void RecordingOptionsDialog::Show(const RecordingOptions& o) {
    PerRedraw->setChecked(!o.PerSteps);
    PerSteps->setChecked(o.PerSteps);
    EverySteps->setEnabled(o.PerSteps);
    EverySteps->setValue(o.EverySteps);
    Fps->setValue(o.Fps);
    Target->setText(o.Target);
}

RecordingOptions RecordingOptionsDialog::Chosen() const {
    RecordingOptions o;
    o.PerSteps = PerSteps->isChecked();
    o.EverySteps = EverySteps->value();
    o.Fps = Fps->value();
    o.Target = Target->text().trimmed();
    return o;
}

// A file chosen here is written again by every recording; a folder typed
// into the field gets a new dated name each time.
void RecordingOptionsDialog::ChooseTarget() {
    const QString start = Target->text().isEmpty() ? VideosFolder() : Target->text();
    const QString path = ChooseFile(this, {"Record to", "Videos (*.mp4 *.webm *.mkv)", "mp4", start, true});
    if (!path.isEmpty()) Target->setText(path);
}

void EditRecordingOptions(QWidget* parent) {
    RecordingOptionsDialog dialog(parent);
    dialog.Show(LoadRecordingOptions());
    if (dialog.exec() == QDialog::Accepted) SaveRecordingOptions(dialog.Chosen());
}

}  // namespace qv::app
