/*
 * Builds the fixed-size options window with its three tabs and carries the user's choices into the
 * session. Settings of appearance and saving are written straight to the session, while starting,
 * saving, resizing and re-initialising leave as signals for others to act on. ShowSettings works
 * the other way and fills controls from the session. The handlers that change species colours hold
 * the session in an inner block and emit their signal only after it, so receivers do not run
 * inside that hold. Notes stay in the edit box until the session asks for them or the colours are
 * reset.
 */
#include "app/options_dialog.h"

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

#include "app/session.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "picture/colour_commands.h"
#include "picture/colour_tables.h"
#include "render/key_legend.h"
#include "sim/parameter_list.h"
#include "store/parameter_block.h"
#include "store/resize.h"
#include "quilvane_version.h"

namespace qv::app {

namespace {

// The ranges of the block's fields that this dialog offers.
constexpr ValueRange IntervalRange = BlockSettingNamed("DisplayInterval").Block.Range;
// Found by name at compile time. It supplies both the lifespan first shown and the range that is
// checked before an index is used on LifespanTable.
constexpr const ParameterField& LifespanIndexField = ParameterFieldNamed("LifespanIndex");

// Both ends belong to the range. The 64-bit argument takes any int index without narrowing.
constexpr bool InRange(ValueRange range, int64_t v) { return v >= range.Min && v <= range.Max; }

// The parent owns the button, so callers keep the pointer only for layout and connections.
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
    // The range comes before the position, since a spin box clamps a value to the range it has at
    // that moment.
    box->setRange(minimum, maximum);
    box->setValue(position);
    return box;
}

// The two long group titles of the right-hand column need a tighter face
// than the rest of the dialog to show whole in the form's fixed width; the
// controls inside keep a slightly smaller face than the dialog's.
void TightenTitle(QGroupBox* group) {
    QFont inner = group->font();
    inner.setPixelSize(10);
    QFont title = inner;
    title.setPixelSize(9);
    group->setFont(title);
    // The group's font passes down to children that have none of their own, so each direct child
    // is given the larger face explicitly after the title's face is set. Callers must add the
    // children first: a widget added later would take the 9-pixel title face.
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(inner);
}

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent, Session& session) : QDialog(parent), session_(session) {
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
    // The panel's 107 pixels and the tabs' 475 together fill the fixed width of 582.
    goPanel->setGeometry(0, 0, 107, 314);
    QPushButton* go = MakeButton("GoButton", "Go", goPanel);
    go->setGeometry(13, 6, 81, 301);
    QFont big = go->font();
    big.setPixelSize(28);
    big.setBold(true);
    go->setFont(big);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("PageControl1");
    tabs_->setGeometry(107, 0, 475, 314);
    // The pages are built without a parent, and addTab takes ownership of them.
    tabs_->addTab(BuildDisplayTab(), "Display");
    tabs_->addTab(BuildInitialisationTab(), "Initialisation");
    tabs_->addTab(BuildNotesTab(), "Notes");
    tabs_->setCurrentIndex(0);

    connect(go, &QPushButton::clicked, this, &OptionsDialog::onGoClicked);
    // Connected after the tabs are built, because StoreNotes reads the notes_ box that
    // BuildNotesTab creates.
    connect(&session_, &Session::notesWanted, this, &OptionsDialog::StoreNotes);
}

// Gives the controls their starting values first and connects them last, so that filling them in
// does not run the handlers and write to the session.
QWidget* OptionsDialog::BuildDisplayTab() {
    auto* tab = new QWidget;
    tab->setObjectName("DisplayTabSheet");
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(6, 4, 6, 4);
    auto* heading = new QLabel("These Options affect only the appearance of the Siurface", tab);
    grid->addWidget(heading, 0, 0, 1, 3);

    colourMode_ = new RadioGroup("Colour Mode", NamesOf(ColourModeCount, ColourModeName), 1, tab);
    colourMode_->setObjectName("ColorModeRadioGroup");
    colourMode_->SetItemIndex(2);
    grid->addWidget(colourMode_, 1, 0);

    auto* middle = new QVBoxLayout;
    maskAliensInly_ = new QCheckBox("Mask Aliens Inly", tab);
    maskAliensInly_->setObjectName("MMCheckBox");
    deadVisible_ = new QCheckBox("Dead Visible", tab);
    deadVisible_->setObjectName("DeadVisibleCheckBox");
    middle->addWidget(maskAliensInly_);
    middle->addWidget(deadVisible_);
    middle->addWidget(new QLabel("Display Timer Interval", tab));
    auto* intervalRow = new QHBoxLayout;
    // The starting position comes from a freshly made StoredSettings, so the box and the stored
    // default cannot drift apart.
    displayInterval_ = MakeUpDown("DispTimerIntervalUpDown", "DispTimerIntervalEdit", int(IntervalRange.Min),
                                  int(IntervalRange.Max), StoredSettings{}.DisplayInterval, tab);
    auto* seconds = new QLabel("Secs", tab);
    seconds->setObjectName("DTUnitLabel");
    intervalRow->addWidget(displayInterval_);
    intervalRow->addWidget(seconds);
    middle->addLayout(intervalRow);
    middle->addWidget(new QLabel("Display  Lifespan ", tab));
    lifespan_ = new QComboBox(tab);
    lifespan_->setObjectName("LifespanComboBox");
    lifespan_->setEditable(true);
    for (int32_t lifespan : LifespanTable) lifespan_->addItem(QString::number(lifespan));
    lifespan_->setCurrentIndex(int(LifespanIndexField.Default.Value));
    middle->addWidget(lifespan_);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);

    extraOption_ = new RadioGroup("Extra Display Options", NamesOf(ExtraOptionCount, ExtraOptionName), 2, tab);
    extraOption_->setObjectName("DispFlagRadioGroup");
    extraOption_->SetItemIndex(0);
    grid->addWidget(extraOption_, 1, 2);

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
    biotSize_ = MakeUpDown("ResizeUpDown", "ResizeEdit", 1, 20, 3, resizeGroup);
    // With typing switched off, a size cannot be entered past the check that Changing makes on
    // each proposed value.
    biotSize_->Edit()->setReadOnly(true);
    biotSize_->Changing = [this](int proposed) { return BiotSizeFitsScreen(proposed); };
    resizeLayout->addWidget(biotSize_, 1, 1);
    QPushButton* resizeBiots = MakeButton("ResizeBiotsButton", "ReSize Biots", resizeGroup);
    resizeLayout->addWidget(resizeBiots, 2, 0, 1, 2);
    TightenTitle(resizeGroup);
    grid->addWidget(resizeGroup, 2, 2);
    grid->setColumnStretch(2, 1);

    connect(colourMode_, &RadioGroup::clicked, this, &OptionsDialog::onColourModeClicked);
    connect(maskAliensInly_, &QCheckBox::toggled, this, &OptionsDialog::onMaskAliensToggled);
    // Only stores the flag. No redraw is asked for here, so the change waits for the next one.
    connect(deadVisible_, &QCheckBox::toggled, this,
            [this](bool checked) { session_.display().DeadVisible = checked; });
    connect(displayInterval_, &ArrowSpinBox::arrowClicked, this, &OptionsDialog::ApplyDisplayInterval);
    // Only Enter applies a typed interval; the arrows apply theirs at once.
    connect(displayInterval_, &ArrowSpinBox::enterPressed, this, &OptionsDialog::ApplyDisplayInterval);
    connect(lifespan_, &QComboBox::activated, this, &OptionsDialog::onLifespanChosen);
    // The size is read at the click, so moving the arrows alone does not resize the surface.
    connect(resizeBiots, &QPushButton::clicked, this, [this] { emit resizeBiotsRequested(biotSize_->value()); });
    connect(extraOption_, &RadioGroup::clicked, this, &OptionsDialog::onExtraOptionClicked);
    return tab;
}

// Builds one button per table row. The group has no parent yet and gets one when the caller adds
// it to the tab's grid.
QGroupBox* OptionsDialog::BuildFlipGroup() {
    auto* group = new QGroupBox("Species Colour Flip / Rotate");
    auto* row = new QHBoxLayout(group);
    struct Flip {
        const char* name;
        const char* caption;
        // Below zero marks the one button with a handler of its own, so the Flip kinds must not be
        // negative.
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
        // Copied so that the lambda can capture the number by value: the table is local and gone
        // by the time a button is clicked.
        const int kind = flip.kind;
        if (kind < 0) {
            button->setToolTip("Flip BG or R to Darken Surface");
            connect(button, &QPushButton::clicked, this, &OptionsDialog::onDarkClicked);
        } else {
            connect(button, &QPushButton::clicked, this, [this, kind] { onFlipClicked(kind); });
        }
    }
    return group;
}

// As on the display tab, the boxes are ticked before they are connected, so building the page does
// not overwrite the session's settings.
QWidget* OptionsDialog::BuildInitialisationTab() {
    auto* tab = new QWidget;
    tab->setObjectName("InitialisationTabSheet");
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(6, 4, 6, 4);

    auto* newGroup = new QGroupBox("Start New Surface with Same Size", tab);
    auto* newLayout = new QVBoxLayout(newGroup);
    initMode_ = new RadioGroup("Initialisation Mode",
                               {"Groups of 64", "Random 10% 1 90% 0", "Random 50% 1 50% 0", "All Same Random Biot",
                                "All Same as Selected"},
                               1, newGroup);
    initMode_->setObjectName("InitRadioGroup");
    initMode_->SetItemIndex(0);
    newLayout->addWidget(initMode_);
    QPushButton* reinitialise = MakeButton("RandButton", "Re-Initialize", newGroup);
    newLayout->addWidget(reinitialise);
    grid->addWidget(newGroup, 0, 0, 3, 1);

    QPushButton* saveAndName = MakeButton("ISaveButton", "Save and Name", tab);
    grid->addWidget(saveAndName, 3, 0);

    auto* resizeGroup = new QGroupBox("ReSize, Keep (Part of or Multiples of) Present Surface", tab);
    auto* resizeLayout = new QGridLayout(resizeGroup);
    resizeLayout->addWidget(new QLabel("Size", resizeGroup), 0, 0);
    resizePreset_ = new QComboBox(resizeGroup);
    resizePreset_->setObjectName("ResizeComboBox");
    for (const ResizePresetRow& preset : ResizePreset) resizePreset_->addItem(preset.Caption);
    resizePreset_->setMaxVisibleItems(11);
    resizePreset_->setPlaceholderText(ResizeComboText);
    // No preset is chosen at first, which lets the placeholder text show.
    resizePreset_->setCurrentIndex(-1);
    resizeLayout->addWidget(resizePreset_, 0, 1);
    QPushButton* resize = MakeButton("ResizeButton", "ReSize Surface", resizeGroup);
    resizeLayout->addWidget(resize, 1, 0, 1, 2);
    TightenTitle(resizeGroup);
    grid->addWidget(resizeGroup, 0, 1);
    grid->setColumnStretch(1, 1);

    continueLast_ = new QCheckBox("Continue Last Surface on Startup", tab);
    continueLast_->setObjectName("RerunLastCheckBox");
    continueLast_->setChecked(true);
    grid->addWidget(continueLast_, 1, 1);

    auto* saveRow = new QHBoxLayout;
    autoSave_ = new QCheckBox("Save Every ", tab);
    autoSave_->setObjectName("AutoSaveCheckBox");
    autoSave_->setChecked(true);
    autoSaveMinutes_ = MakeUpDown("AutoSaveUpDown", "AutoSaveEdit", 1, 30000, 10, tab);
    saveRow->addWidget(autoSave_);
    saveRow->addWidget(autoSaveMinutes_);
    saveRow->addWidget(new QLabel("Minutes", tab));
    saveRow->addStretch();
    grid->addLayout(saveRow, 2, 1);

    QPushButton* resetColours = MakeButton("RSCButton", "Reset Species Colours Only", tab);
    grid->addWidget(resetColours, 3, 1);
    sameSeed_ = new QCheckBox("Same R-Seed every time on Run", tab);
    sameSeed_->setObjectName("RSeedCheckBox");
    // Hidden explicitly, so it stays out of sight when the dialog is shown. While it is unticked,
    // SameSeedOnRun returns false and MainWindow::StartStop seeds from the time.
    sameSeed_->setVisible(false);

    // The mode is read when the button is clicked, so choosing another mode has no effect by
    // itself.
    connect(reinitialise, &QPushButton::clicked, this, [this] { emit reinitialiseRequested(InitMode()); });
    connect(saveAndName, &QPushButton::clicked, this, &OptionsDialog::saveRequested);
    // Sends -1 while no preset is chosen, so a receiver must expect an index below zero.
    connect(resize, &QPushButton::clicked, this, [this] { emit resizeRequested(resizePreset_->currentIndex()); });
    // The lambda writes straight to the stored settings, the same field that ShowSettings reads
    // back.
    connect(continueLast_, &QCheckBox::toggled, this,
            [this](bool checked) { session_.view().Settings.ContinueLast = checked; });
    connect(autoSave_, &QCheckBox::toggled, this, [this](bool checked) { session_.SetAutoSaveOn(checked); });
    connect(autoSaveMinutes_, &ArrowSpinBox::arrowClicked, this,
            [this] { session_.SetAutoSaveMinutes(autoSaveMinutes_->value()); });
    connect(resetColours, &QPushButton::clicked, this, &OptionsDialog::onResetColoursClicked);
    return tab;
}

QWidget* OptionsDialog::BuildNotesTab() {
    auto* tab = new QWidget;
    tab->setObjectName("NotesTabSheet");
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(6, 4, 6, 4);
    notes_ = new QPlainTextEdit(tab);
    notes_->setObjectName("Memo1");
    column->addWidget(notes_, 1);
    column->addWidget(new QLabel("Text entered above (Max 512 chrs) will be saved with the surface.", tab));
    auto* about = new QFrame(tab);
    about->setObjectName("AboutPanel");
    // A plain frame does not paint its palette's window colour unless it is told to fill its
    // background.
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
    // The edit box has no length limit of its own, so the text is checked after each change.
    connect(notes_, &QPlainTextEdit::textChanged, this, &OptionsDialog::LimitNotes);
    return tab;
}

// Cuts from the end whatever exceeds the limit, whether it was typed, pasted or set by
// SetNotesText.
void OptionsDialog::LimitNotes() {
    const QString text = notes_->toPlainText();
    if (text.size() <= NotesLimit) return;
    // Setting the text would emit textChanged and call this method again from within itself.
    const QSignalBlocker quiet(notes_);
    notes_->setPlainText(text.left(NotesLimit));
    // Setting the whole text puts the cursor back at the start, so it is moved to the end, where
    // typing can go on.
    notes_->moveCursor(QTextCursor::End);
}

// --- the choices shown

int OptionsDialog::InitMode() const { return std::max(initMode_->ItemIndex(), 0); }
void OptionsDialog::SetInitMode(int mode) { initMode_->SetItemIndex(mode); }
int OptionsDialog::ColourMode() const { return colourMode_->ItemIndex(); }
// An index below zero, meaning no choice, is read as the first item, as in InitMode.
int OptionsDialog::ExtraOption() const { return std::max(extraOption_->ItemIndex(), 0); }
bool OptionsDialog::SameSeedOnRun() const { return sameSeed_->isChecked(); }
bool OptionsDialog::MaskAliensInly() const { return maskAliensInly_->isChecked(); }
int OptionsDialog::DisplayIntervalChosen() const { return displayInterval_->value(); }

// Brings the controls in line with the session. Where this changes the tick of continueLast_, its
// toggled handler writes the same choice back to the settings, which does no harm.
void OptionsDialog::ShowSettings() {
    const StoredSettings& settings = session_.view().Settings;
    biotSize_->setValue(session_.Size().BiotSize);
    displayInterval_->setValue(settings.DisplayInterval);
    continueLast_->setChecked(settings.ContinueLast != 0);
    // Stays -1 when the lifespan is switched off or its index is out of range, and the box then
    // keeps the entry it shows.
    int lifespan = -1;
    {
        // Only the parameters need the hold. The index is copied out, so the box is set after the
        // hold ends.
        const Session::Held held(session_);
        const Parameters& p = held.world().P;
        if (p.LifespanOn && InRange(LifespanIndexField.Block.Range, p.LifespanIndex))
            lifespan = p.LifespanIndex;
    }
    // Setting the index in code does not emit activated, so onLifespanChosen does not run and
    // DisplayLifespan is left alone.
    if (lifespan >= 0) lifespan_->setCurrentIndex(lifespan);
}

void OptionsDialog::ShowBiotSize(int size) { biotSize_->setValue(size); }
void OptionsDialog::ShowResizePreset(int item) { resizePreset_->setCurrentIndex(item); }

// The memo stores line breaks as carriage return and line feed, as the
// surface file holds them.
QString OptionsDialog::NotesText() const {
    QString text = notes_->toPlainText();
    // The edit box hands out bare line feeds, so each one becomes a pair: "a\nb" is returned as
    // "a\r\nb". SetNotesText undoes this.
    text.replace("\n", "\r\n");
    return text;
}

void OptionsDialog::SetNotesText(const QString& text) {
    QString plain = text;
    plain.replace("\r\n", "\n");
    // Signals are not blocked here, so LimitNotes runs and shortens a text that is too long.
    notes_->setPlainText(plain);
}

// Copies the box into the settings as UTF-8. It runs when the session emits notesWanted and before
// a colour reset.
void OptionsDialog::StoreNotes() { session_.view().Settings.SurfaceNotes = NotesText().toStdString(); }

// --- handlers

void OptionsDialog::ApplyDisplayInterval() {
    // Stored before the signal goes out, because MainWindow::RedrawMilliseconds works from the
    // stored value and not from the box.
    session_.view().Settings.DisplayInterval = displayInterval_->value();
    emit displayIntervalChanged();
}

void OptionsDialog::onColourModeClicked() {
    // The palette is the display's own: the worker need not rest for it.
    session_.display().ColourMode = ColourMode();
    // BuildPalette is given nothing but the display settings, so the mode must be stored there
    // first. The redraw is asked for once the palette is ready.
    BuildPalette(session_.display());
    emit redrawWanted();
}

void OptionsDialog::onMaskAliensToggled() {
    // The call is given the world as well as the display settings, so the worker must rest for it.
    const Session::Held held(session_);
    SetMaskAliensInly(held.world(), session_.display(), maskAliensInly_->isChecked());
}

// Leaves 100 pixels of the screen's height and 6 of its width free; an exact fit is accepted. For
// 300 columns by 200 rows on 1920 x 1080, size 4 needs 1200 x 800 and fits, while size 5 needs a
// height of 1000 and exceeds the 980 allowed.
bool OptionsDialog::BiotSizeFitsScreen(int proposed) const {
    const SurfaceSize size = session_.Size();
    const QSize screen = session_.Screen();
    return !(proposed * size.Rows > screen.height() - 100 || proposed * size.Columns > screen.width() - 6);
}

void OptionsDialog::onLifespanChosen(int index) {
    // The box is editable, and Qt appends a typed text as a new item, so the index can lie past
    // the built-in lifespans. Such an index is ignored and the former lifespan stays.
    if (InRange(LifespanIndexField.Block.Range, index))
        session_.view().DisplayLifespan = LifespanTable[size_t(index)];
}

void OptionsDialog::onExtraOptionClicked() {
    session_.display().ExtraOption = ExtraOption();
    // The option is stored in every mode, but it asks for a redraw only in the mode that shows it.
    // Elsewhere it waits until that mode is chosen.
    if (session_.display().DisplayMode == ModeExtra) emit redrawWanted();
}

void OptionsDialog::onFlipClicked(int kind) {
    {
        const Session::Held held(session_);
        FlipSpeciesColours(held.world(), session_.display(), kind);
        // Noted while the hold lasts, so the worker cannot go on between the change and its note.
        session_.NoteChangeWhileRunning();
    }
    emit speciesColoursChanged();
}

// Takes the same path as onFlipClicked, but passes no kind and leaves the choice of flip to
// DarkFlip.
void OptionsDialog::onDarkClicked() {
    {
        const Session::Held held(session_);
        DarkFlip(held.world(), session_.display());
        session_.NoteChangeWhileRunning();
    }
    emit speciesColoursChanged();
}

void OptionsDialog::onResetColoursClicked() {
    {
        const Session::Held held(session_);
        // The reset is given the view that holds the stored notes, so text still only in the box
        // is stored first. After the reset the box is filled again from the settings and shows
        // what they then hold.
        StoreNotes();
        ResetSpeciesColours(held.world(), session_.view());
        session_.NoteChangeWhileRunning();
        // Drops the record of the colours on show, so that the redraw asked for below does not
        // rely on those from before the reset.
        InvalidateShownColours(session_.display());
    }
    SetNotesText(QString::fromStdString(session_.view().Settings.SurfaceNotes));
    emit redrawWanted();
}

// The request goes out before the window closes. MainWindow::ShowOptions stops a run before it
// shows this dialog and uses the same object each time, so closing must only hide it.
void OptionsDialog::onGoClicked() {
    emit startStopRequested();
    close();
}

}  // namespace qv::app
