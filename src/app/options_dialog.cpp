#include "app/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/busy_scope.h"
#include "app/display_options_window.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "render/colour_commands.h"
#include "picture/colour_tables.h"
#include "render/key_legend.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "store/resize.h"
#include "quilvane_version.h"

namespace qv::app {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(caption, this);
    outer->addWidget(box);
    auto* grid = new QGridLayout(box);
    grid_ = grid;
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(0);
    const int perColumn = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group_->addButton(button, i);
        grid->addWidget(button, i % perColumn, i / perColumn);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) emit clicked();
    });
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }
void RadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* button = group_->button(index)) button->setChecked(true);
}
QRadioButton* RadioGroup::Button(int index) const { return static_cast<QRadioButton*>(group_->button(index)); }
void RadioGroup::SetCompact() {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(0);
    for (QAbstractButton* button : group_->buttons()) button->setStyleSheet("spacing: 2px;");
}

int RadioGroup::Count() const { return int(group_->buttons().size()); }

namespace {

QPushButton* MakeButton(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

ArrowSpinBox* MakeUpDown(const char* upDownName, const char* editName, int minimum, int maximum, int position,
                         QWidget* parent) {
    auto* box = new ArrowSpinBox(parent);
    box->setObjectName(upDownName);
    box->Edit()->setObjectName(editName);
    box->setRange(minimum, maximum);
    box->setValue(position);
    return box;
}

}  // namespace

namespace {

// The two long group titles of the right-hand column need a tighter face
// than the rest of the dialog to show whole in the form's fixed width; the
// controls inside keep a slightly smaller face than the dialog's.
void TightenTitle(QGroupBox* group) {
    QFont inner = group->font();
    inner.setPixelSize(10);
    QFont title = inner;
    title.setPixelSize(9);
    group->setFont(title);
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(inner);
}

}  // namespace

OptionsDialog::OptionsDialog(MainWindow& main) : QDialog(&main), main_(main) {
    setObjectName("ConfigForm");
    setWindowTitle("Surface Options");
    setWindowFlags(DialogBorderFlags);
    setFixedSize(582, 314);
    KeepOnScreen(this);
    // The form's captions were laid out for a narrower face than this
    // platform's default one.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    auto* goPanel = new QFrame(this);
    goPanel->setObjectName("GoPanel");
    goPanel->setGeometry(0, 0, 107, 314);
    GoButton = MakeButton("GoButton", "Go", goPanel);
    GoButton->setGeometry(13, 6, 81, 301);
    QFont big = GoButton->font();
    big.setPixelSize(28);
    big.setBold(true);
    GoButton->setFont(big);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(107, 0, 475, 314);
    PageControl1->addTab(BuildDisplayTab(), "Display");
    PageControl1->addTab(BuildInitialisationTab(), "Initialisation");
    PageControl1->addTab(BuildNotesTab(), "Notes");
    PageControl1->setCurrentIndex(0);

    connect(GoButton, &QPushButton::clicked, this, [this] { GoButtonClick(); });
    // On creation the dialog sets these; the defaults replace them before use.
    main_.world().P.SpvrMode = 2;
    main_.world().P.SpvrFixed = 3;
}

QWidget* OptionsDialog::BuildDisplayTab() {
    auto* tab = new QWidget;
    tab->setObjectName("DisplayTabSheet");
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(6, 4, 6, 4);
    auto* heading = new QLabel("These Options affect only the appearance of the Siurface", tab);
    grid->addWidget(heading, 0, 0, 1, 3);

    ColorModeRadioGroup = new RadioGroup("Colour Mode", NamesOf(ColourModeCount, ColourModeName), 1, tab);
    ColorModeRadioGroup->setObjectName("ColorModeRadioGroup");
    ColorModeRadioGroup->SetItemIndex(2);
    grid->addWidget(ColorModeRadioGroup, 1, 0);

    auto* middle = new QVBoxLayout;
    MMCheckBox = new QCheckBox("Mask Aliens Inly", tab);
    MMCheckBox->setObjectName("MMCheckBox");
    DeadVisibleCheckBox = new QCheckBox("Dead Visible", tab);
    DeadVisibleCheckBox->setObjectName("DeadVisibleCheckBox");
    middle->addWidget(MMCheckBox);
    middle->addWidget(DeadVisibleCheckBox);
    middle->addWidget(new QLabel("Display Timer Interval", tab));
    auto* intervalRow = new QHBoxLayout;
    DispTimerIntervalUpDown = MakeUpDown("DispTimerIntervalUpDown", "DispTimerIntervalEdit", 1, 1000, 2, tab);
    DTUnitLabel = new QLabel("Secs", tab);
    DTUnitLabel->setObjectName("DTUnitLabel");
    intervalRow->addWidget(DispTimerIntervalUpDown);
    intervalRow->addWidget(DTUnitLabel);
    middle->addLayout(intervalRow);
    middle->addWidget(new QLabel("Display  Lifespan ", tab));
    LifespanComboBox = new QComboBox(tab);
    LifespanComboBox->setObjectName("LifespanComboBox");
    LifespanComboBox->setEditable(true);
    for (int32_t lifespan : LifespanTable) LifespanComboBox->addItem(QString::number(lifespan));
    LifespanComboBox->setCurrentIndex(7);
    middle->addWidget(LifespanComboBox);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);

    DispFlagRadioGroup = new RadioGroup("Extra Display Options", NamesOf(ExtraOptionCount, ExtraOptionName), 2, tab);
    DispFlagRadioGroup->setObjectName("DispFlagRadioGroup");
    DispFlagRadioGroup->SetItemIndex(0);
    grid->addWidget(DispFlagRadioGroup, 1, 2);

    grid->addWidget(BuildFlipGroup(), 2, 0, 1, 2);

    // The column is too narrow for this title on one line: it is written
    // inside the group, where it may wrap.
    auto* resizeGroup = new QGroupBox(tab);
    resizeGroup->setObjectName("ResizeBiotsGroup");
    auto* resizeLayout = new QGridLayout(resizeGroup);
    auto* resizeTitle = new QLabel("Resize Biots and Keep Present Surface", resizeGroup);
    resizeTitle->setWordWrap(true);
    resizeLayout->addWidget(resizeTitle, 0, 0, 1, 2);
    resizeLayout->addWidget(new QLabel("Biot Size in Pixels", resizeGroup), 1, 0);
    ResizeUpDown = MakeUpDown("ResizeUpDown", "ResizeEdit", 1, 20, 3, resizeGroup);
    ResizeUpDown->Edit()->setReadOnly(true);
    ResizeUpDown->Changing = [this](int proposed) { return ResizeUpDownChangingEx(proposed); };
    resizeLayout->addWidget(ResizeUpDown, 1, 1);
    ResizeBiotsButton = MakeButton("ResizeBiotsButton", "ReSize Biots", resizeGroup);
    resizeLayout->addWidget(ResizeBiotsButton, 2, 0, 1, 2);
    TightenTitle(resizeGroup);
    grid->addWidget(resizeGroup, 2, 2);
    grid->setColumnStretch(2, 1);

    connect(ColorModeRadioGroup, &RadioGroup::clicked, this, [this] { ColorModeRadioGroupClick(); });
    connect(MMCheckBox, &QCheckBox::toggled, this, [this] { MMCheckBoxClick(); });
    connect(DeadVisibleCheckBox, &QCheckBox::toggled, this, [this] { DeadVisibleCheckBoxClick(); });
    connect(DispTimerIntervalUpDown, &ArrowSpinBox::arrowClicked, this, [this] { ApplyDisplayInterval(); });
    connect(DispTimerIntervalUpDown, &ArrowSpinBox::enterPressed, this,
            [this] { DispTimerIntervalEditKeyPress(13); });
    connect(LifespanComboBox, &QComboBox::activated, this, [this](int index) { LifespanComboBoxChange(index); });
    connect(ResizeBiotsButton, &QPushButton::clicked, this, [this] { main_.ResizeBiotsButtonClick(); });
    connect(DispFlagRadioGroup, &RadioGroup::clicked, this, [this] { DispFlagRadioGroupClick(); });
    return tab;
}

QGroupBox* OptionsDialog::BuildFlipGroup() {
    auto* group = new QGroupBox("Species Colour Flip / Rotate");
    auto* row = new QHBoxLayout(group);
    struct Flip {
        const char* name;
        const char* caption;
        int kind;  // -1: Dark
    };
    const Flip flips[] = {{"DarkButton", "Dark", -1},    {"FC_B_Button", "B", FlipB},
                          {"FC_G_Button", "G", FlipG},   {"FC_R_Button", "R", FlipR},
                          {"RDCC_BG_Button", "BG", FlipBG}, {"RSCC_GR_Button", "GR", FlipGR},
                          {"RSCC_RB_Button", "RB", FlipRB}};
    for (const Flip& flip : flips) {
        QPushButton* button = MakeButton(flip.name, flip.caption, group);
        button->setMaximumWidth(flip.kind < 0 ? 44 : 32);
        row->addWidget(button);
        const int kind = flip.kind;
        if (kind < 0) {
            button->setToolTip("Flip BG or R to Darken Surface");
            connect(button, &QPushButton::clicked, this, [this] { DarkButtonClick(); });
        } else {
            connect(button, &QPushButton::clicked, this, [this, kind] { FlipButtonClick(kind); });
        }
    }
    return group;
}

QWidget* OptionsDialog::BuildInitialisationTab() {
    auto* tab = new QWidget;
    tab->setObjectName("InitialisationTabSheet");
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(6, 4, 6, 4);

    auto* newGroup = new QGroupBox("Start New Surface with Same Size", tab);
    auto* newLayout = new QVBoxLayout(newGroup);
    InitRadioGroup = new RadioGroup("Initialisation Mode",
                                    {"Groups of 64", "Random 10% 1 90% 0", "Random 50% 1 50% 0",
                                     "All Same Random Biot", "All Same as Selected"},
                                    1, newGroup);
    InitRadioGroup->setObjectName("InitRadioGroup");
    InitRadioGroup->SetItemIndex(0);
    newLayout->addWidget(InitRadioGroup);
    RandButton = MakeButton("RandButton", "Re-Initialize", newGroup);
    newLayout->addWidget(RandButton);
    grid->addWidget(newGroup, 0, 0, 3, 1);

    ISaveButton = MakeButton("ISaveButton", "Save and Name", tab);
    grid->addWidget(ISaveButton, 3, 0);

    auto* resizeGroup = new QGroupBox("ReSize, Keep (Part of or Multiples of) Present Surface", tab);
    auto* resizeLayout = new QGridLayout(resizeGroup);
    resizeLayout->addWidget(new QLabel("Size", resizeGroup), 0, 0);
    ResizeComboBox = new QComboBox(resizeGroup);
    ResizeComboBox->setObjectName("ResizeComboBox");
    for (const ResizePresetRow& preset : ResizePreset) ResizeComboBox->addItem(preset.Caption);
    ResizeComboBox->setMaxVisibleItems(11);
    ResizeComboBox->setPlaceholderText(ResizeComboText);
    ResizeComboBox->setCurrentIndex(-1);
    resizeLayout->addWidget(ResizeComboBox, 0, 1);
    ResizeButton = MakeButton("ResizeButton", "ReSize Surface", resizeGroup);
    resizeLayout->addWidget(ResizeButton, 1, 0, 1, 2);
    TightenTitle(resizeGroup);
    grid->addWidget(resizeGroup, 0, 1);
    grid->setColumnStretch(1, 1);

    RerunLastCheckBox = new QCheckBox("Continue Last Surface on Startup", tab);
    RerunLastCheckBox->setObjectName("RerunLastCheckBox");
    RerunLastCheckBox->setChecked(true);
    grid->addWidget(RerunLastCheckBox, 1, 1);

    auto* saveRow = new QHBoxLayout;
    AutoSaveCheckBox = new QCheckBox("Save Every ", tab);
    AutoSaveCheckBox->setObjectName("AutoSaveCheckBox");
    AutoSaveCheckBox->setChecked(true);
    AutoSaveUpDown = MakeUpDown("AutoSaveUpDown", "AutoSaveEdit", 1, 30000, 10, tab);
    saveRow->addWidget(AutoSaveCheckBox);
    saveRow->addWidget(AutoSaveUpDown);
    saveRow->addWidget(new QLabel("Minutes", tab));
    saveRow->addStretch();
    grid->addLayout(saveRow, 2, 1);

    RSCButton = MakeButton("RSCButton", "Reset Species Colours Only", tab);
    grid->addWidget(RSCButton, 3, 1);
    RSeedCheckBox = new QCheckBox("Same R-Seed every time on Run", tab);
    RSeedCheckBox->setObjectName("RSeedCheckBox");
    RSeedCheckBox->setVisible(false);

    connect(RandButton, &QPushButton::clicked, this, [this] { RandButtonClick(); });
    connect(ISaveButton, &QPushButton::clicked, this, [this] { ISaveButtonClick(); });
    connect(ResizeButton, &QPushButton::clicked, this, [this] { main_.ResizeButtonClick(); });
    connect(RerunLastCheckBox, &QCheckBox::toggled, this, [this] { RerunLastCheckBoxClick(); });
    connect(AutoSaveCheckBox, &QCheckBox::toggled, this, [this] { AutoSaveCheckBoxClick(); });
    connect(AutoSaveUpDown, &ArrowSpinBox::arrowClicked, this, [this] { AutoSaveUpDownClick(); });
    connect(RSCButton, &QPushButton::clicked, this, [this] { RSCButtonClick(); });
    return tab;
}

QWidget* OptionsDialog::BuildNotesTab() {
    auto* tab = new QWidget;
    tab->setObjectName("NotesTabSheet");
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(6, 4, 6, 4);
    Memo1 = new QPlainTextEdit(tab);
    Memo1->setObjectName("Memo1");
    column->addWidget(Memo1, 1);
    column->addWidget(new QLabel("Text entered above (Max 512 chrs) will be saved with the surface.", tab));
    auto* about = new QFrame(tab);
    about->setObjectName("AboutPanel");
    about->setAutoFillBackground(true);
    QPalette palette = about->palette();
    palette.setColor(QPalette::Window, QColor(0x87, 0x97, 0xB6));
    about->setPalette(palette);
    auto* aboutLayout = new QVBoxLayout(about);
    aboutLayout->addWidget(new QLabel(QString("Version %1").arg(qv::ProjectVersion), about));
    aboutLayout->addWidget(new QLabel("Quilvane Surface: an artificial-life picture, free and open source", about));
    aboutLayout->addWidget(
        new QLabel("Source and user guide: the Quilvane Surface repository, help/QUILVANE.HLP", about));
    column->addWidget(about);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { LimitNotes(); });
    return tab;
}

void OptionsDialog::LimitNotes() {
    const QString text = Memo1->toPlainText();
    if (text.size() <= NotesLimit) return;
    const QSignalBlocker quiet(Memo1);
    Memo1->setPlainText(text.left(NotesLimit));
    Memo1->moveCursor(QTextCursor::End);
}

// --- settings read by other windows

int OptionsDialog::InitMode() const { return std::max(InitRadioGroup->ItemIndex(), 0); }
void OptionsDialog::SetInitMode(int mode) { InitRadioGroup->SetItemIndex(mode); }
int OptionsDialog::ColourMode() const { return ColorModeRadioGroup->ItemIndex(); }
int OptionsDialog::ExtraOption() const { return std::max(DispFlagRadioGroup->ItemIndex(), 0); }
bool OptionsDialog::SameSeedOnRun() const { return RSeedCheckBox->isChecked(); }

// The memo stores line breaks as carriage return and line feed, as the
// surface file holds them.
QString OptionsDialog::NotesText() const {
    QString text = Memo1->toPlainText();
    text.replace("\n", "\r\n");
    return text;
}

void OptionsDialog::SetNotesText(const QString& text) {
    QString plain = text;
    plain.replace("\r\n", "\n");
    Memo1->setPlainText(plain);
}

void OptionsDialog::AppendNotes(const QString& text) { SetNotesText(NotesText() + text); }

// --- handlers

void OptionsDialog::ApplyDisplayInterval() {
    StoredSettings& settings = main_.view().Settings;
    settings.DisplayInterval = DispTimerIntervalUpDown->value();
    const bool animate = main_.DispForm && main_.DispForm->DFastCheckBox->isChecked();
    main_.DispTimer->setInterval(settings.DisplayInterval * (animate ? 100 : 1000));
}

void OptionsDialog::DispTimerIntervalEditKeyPress(int key) {
    if (key == 13) ApplyDisplayInterval();
}

void OptionsDialog::ColorModeRadioGroupClick() {
    // The palette is the display's own: the worker need not rest for it.
    main_.display().ColourMode = ColourMode();
    BuildPalette(main_.display());
    main_.RedrawSurface();
}

void OptionsDialog::MMCheckBoxClick() {
    MainWindow::WorkerHold hold(main_);
    SetMaskAliensInly(main_.world(), main_.display(), MMCheckBox->isChecked());
}

bool OptionsDialog::ResizeUpDownChangingEx(int proposed) const {
    const World& w = main_.world();
    return !(proposed * w.Rows > main_.ScreenHeight - 100 || proposed * w.Columns > main_.ScreenWidth - 6);
}

void OptionsDialog::DeadVisibleCheckBoxClick() { main_.display().DeadVisible = DeadVisibleCheckBox->isChecked(); }

void OptionsDialog::LifespanComboBoxChange(int index) {
    if (index >= 0 && index < int(LifespanTable.size())) main_.view().DisplayLifespan = LifespanTable[size_t(index)];
}

void OptionsDialog::DispFlagRadioGroupClick() {
    main_.display().ExtraOption = ExtraOption();
    if (main_.display().DisplayMode == ModeExtra) main_.RedrawSurface();
}

void OptionsDialog::FlipButtonClick(int kind) {
    {
        MainWindow::WorkerHold hold(main_);
        FlipSpeciesColours(main_.world(), main_.display(), kind);
    }
    main_.DispForm->SelectMode(ModeSpecies);
    main_.DispForm->Display2RadioGroupClick();
}

void OptionsDialog::DarkButtonClick() {
    {
        MainWindow::WorkerHold hold(main_);
        DarkFlip(main_.world(), main_.display());
    }
    main_.DispForm->SelectMode(ModeSpecies);
    main_.DispForm->Display2RadioGroupClick();
}

void OptionsDialog::RSCButtonClick() {
    {
        MainWindow::WorkerHold hold(main_);
        main_.view().Settings.SurfaceNotes = NotesText().toStdString();
        ResetSpeciesColours(main_.world(), main_.view());
        InvalidateShownColours(main_.display());
    }
    SetNotesText(QString::fromStdString(main_.view().Settings.SurfaceNotes));
    main_.RedrawSurface();
}

void OptionsDialog::RandButtonClick() {
    main_.StopIfRunning();
    const World& w = main_.world();
    const BusyScope busy(main_, QString("Initializing %1 x %2 ...").arg(w.Columns).arg(w.Rows));
    const int mode = InitMode();
    if (mode != InitAllSameSelected) {
        main_.ApplyDefaults();
        SetInitMode(mode);
    }
    main_.InitialiseSurface(mode);
    main_.RedrawSurface();
    main_.SetStatus(1, "T 0");
}

void OptionsDialog::GoButtonClick() {
    main_.StartStopToggle();
    close();
}

void OptionsDialog::ISaveButtonClick() { main_.SaveSpeedButtonClick(); }
void OptionsDialog::RerunLastCheckBoxClick() { main_.view().Settings.ContinueLast = RerunLastCheckBox->isChecked(); }
void OptionsDialog::AutoSaveCheckBoxClick() { main_.AutoSaveOn = AutoSaveCheckBox->isChecked(); }
void OptionsDialog::AutoSaveUpDownClick() { main_.SaveTimer->setInterval(AutoSaveUpDown->value() * 60000); }

}  // namespace qv::app
