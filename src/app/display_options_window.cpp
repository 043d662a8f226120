#include "app/display_options_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "app/options_dialog.h"
#include "app/main_window.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "picture/colour_tables.h"
#include "render/key_legend.h"
#include "render/qt_colour.h"

namespace qv::app {

namespace {

void StyleOnBlack(QWidget* widget, const char* colour, int pixels, bool bold = false) {
    widget->setStyleSheet(QString("color: %1; background-color: black; font-size: %2px;%3")
                              .arg(colour)
                              .arg(pixels)
                              .arg(bold ? " font-weight: bold;" : ""));
}

}  // namespace

DisplayOptionsWindow::DisplayOptionsWindow(MainWindow& main) : QDialog(&main), main_(main) {
    setObjectName("DispForm");
    setWindowTitle(" Display Options");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(161, 337);
    setStyleSheet("DisplayOptionsWindow, QDialog { background-color: black; }");
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    Display2RadioGroup = new RadioGroup(
        "Options",
        NamesOf(DisplayModeCount, DisplayModeName), 1, this);
    Display2RadioGroup->setObjectName("Display2RadioGroup");
    Display2RadioGroup->setGeometry(0, 2, 80, 265);
    StyleOnBlack(Display2RadioGroup, "aqua", 13);
    Display2RadioGroup->SetCompact();
    Display2RadioGroup->SetItemIndex(0);

    DMode2Label = new QLabel("DMode", this);
    DMode2Label->setObjectName("DMode2Label");
    DMode2Label->setGeometry(88, 0, 51, 16);
    DMode2Label->setAlignment(Qt::AlignCenter);
    DMode2Label->setWordWrap(true);
    // The title spans the key; its face shrinks until the longest mode
    // name fits.
    DMode2Label->setGeometry(78, 0, 82, 16);
    QFont title = DMode2Label->font();
    title.setBold(true);
    const int titlePixels = PixelSizeThatFits(
        title, NamesOf(DisplayModeCount, DisplayModeName) + NamesOf(ExtraOptionCount, ExtraOptionName),
        DMode2Label->width() - 2, 15, 8);
    DMode2Label->setStyleSheet(
        QString("color: white; font-size: %1px; font-weight: bold; background: transparent;").arg(titlePixels));

    Key2Panel = new QFrame(this);
    Key2Panel->setObjectName("Key2Panel");
    Key2Panel->setGeometry(77, 16, 83, 295);
    Key2Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Key2Panel->setStyleSheet("background-color: black;");
    Key2Image = new ImageView(Key2Panel);
    Key2Image->setObjectName("Key2Image");
    Key2Image->setGeometry(1, 1, 81, 293);
    Key2Image->SetImage(&main_.KeyBitmap());

    PanGroupBox = new QGroupBox("- Pan -", this);
    PanGroupBox->setObjectName("PanGroupBox");
    PanGroupBox->setGeometry(0, 265, 80, 46);
    StyleOnBlack(PanGroupBox, "white", 15);
    ScreenH2UpDown = new UpDown(Qt::Horizontal, -1000, 1000, this);
    ScreenH2UpDown->setObjectName("ScreenH2UpDown");
    ScreenH2UpDown->setGeometry(10, 283, 29, 19);
    ScreenV2UpDown = new UpDown(Qt::Vertical, -1000, 1000, this);
    ScreenV2UpDown->setObjectName("ScreenV2UpDown");
    ScreenV2UpDown->setGeometry(45, 279, 24, 25);

    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName("BottomPanel");
    BottomPanel->setGeometry(0, 311, 161, 26);
    BottomPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BottomPanel->setStyleSheet("QFrame#BottomPanel { background-color: navy; }");
    DFastCheckBox = new QCheckBox("Animate", BottomPanel);
    DFastCheckBox->setObjectName("DFastCheckBox");
    DFastCheckBox->setGeometry(5, 5, 68, 15);
    // Drawn boxes, so that the ticks show on the black panel.
    auto boxStyle = [](int pixels) {
        return QString("QCheckBox { color: aqua; background-color: black; font-size: %1px; }"
                       "QCheckBox::indicator { width: 9px; height: 9px; border: 1px solid aqua; }"
                       "QCheckBox::indicator:checked { background-color: aqua; }")
            .arg(pixels);
    };
    DFastCheckBox->setStyleSheet(boxStyle(11));
    Mask2CheckBox = new QCheckBox("Mask", BottomPanel);
    Mask2CheckBox->setObjectName("Mask2CheckBox");
    Mask2CheckBox->setGeometry(81, 5, 53, 16);
    Mask2CheckBox->setStyleSheet(boxStyle(12));
    Mask2Panel = new ClickPanel(BottomPanel);
    Mask2Panel->setObjectName("Mask2Panel");
    Mask2Panel->setGeometry(136, 5, 18, 16);
    Mask2Panel->hide();

    FitToText();
    PlaceOnScreen(this, QPoint(856, 115));
    KeepOnScreen(this);

    connect(Display2RadioGroup, &RadioGroup::clicked, this, [this] { Display2RadioGroupClick(); });
    connect(Mask2CheckBox, &QCheckBox::toggled, this, [this] { Mask2CheckBoxClick(); });
    connect(Mask2Panel, &ClickPanel::clicked, this, [this] { Mask2PanelClick(); });
    connect(ScreenH2UpDown, &UpDown::clicked, this, [this] { ScreenH2UpDownClick(); });
    connect(ScreenV2UpDown, &UpDown::clicked, this, [this] { ScreenV2UpDownClick(); });
    connect(DFastCheckBox, &QCheckBox::toggled, this, [this] { DFastCheckBoxClick(); });
}

// Widens the window where the font needs it: the mode names beside the
// key, and the title beside the close button. The key keeps its size at
// the right-hand edge; the names and the bottom panel take the extra width.
void DisplayOptionsWindow::FitToText() {
    const int keyWidth = Key2Panel->width() + 1;
    const int overlap = Display2RadioGroup->width() - Key2Panel->x();
    const int names = std::max(Display2RadioGroup->width(), Display2RadioGroup->sizeHint().width() + 2);
    const int width = std::max({this->width(), names - overlap + keyWidth, WidthForTitle(*this)});
    if (width == this->width()) return;
    const int keyLeft = width - keyWidth;
    setFixedSize(width, height());
    Display2RadioGroup->resize(keyLeft + overlap, Display2RadioGroup->height());
    PanGroupBox->resize(keyLeft + overlap, PanGroupBox->height());
    DMode2Label->move(keyLeft + 1, DMode2Label->y());
    Key2Panel->move(keyLeft, Key2Panel->y());
    BottomPanel->resize(width, BottomPanel->height());
}

void DisplayOptionsWindow::Display2RadioGroupClick() {
    const int mode = Display2RadioGroup->ItemIndex();
    SelectDisplayMode(main_.display(), mode);
    if (mode == ModeSpecies) {
        const QSignalBlocker quiet(Mask2CheckBox);
        Mask2CheckBox->setChecked(false);
        Mask2Panel->hide();
    }
    main_.RedrawSurface();
}

void DisplayOptionsWindow::Mask2CheckBoxClick() {
    DisplaySettings& s = main_.display();
    s.MaskOn = Mask2CheckBox->isChecked();
    if (s.MaskOn)
        ShowMaskSwatch(s.MaskColour);
    else
        Mask2Panel->hide();
    InvalidateShownColours(main_.display());
    main_.RedrawSurface();
}

void DisplayOptionsWindow::Mask2PanelClick() { Mask2CheckBox->setChecked(!Mask2CheckBox->isChecked()); }

void DisplayOptionsWindow::ScreenH2UpDownClick() {
    // The pan is the view's; only the redraw needs the worker to rest.
    const World& w = main_.world();
    main_.view().PanColumns = PanColumnsForPosition(ScreenH2UpDown->Position(), w.Columns);
    InvalidateShownColours(main_.display());
    main_.RedrawSurface();
}

void DisplayOptionsWindow::ScreenV2UpDownClick() {
    const World& w = main_.world();
    main_.view().PanRows = PanRowsForPosition(ScreenV2UpDown->Position(), w.Rows);
    InvalidateShownColours(main_.display());
    main_.RedrawSurface();
}

void DisplayOptionsWindow::DFastCheckBoxClick() {
    StoredSettings& settings = main_.view().Settings;
    if (!main_.ConfigForm) return;
    settings.DisplayInterval = main_.ConfigForm->DispTimerIntervalUpDown->value();
    const int unit = DFastCheckBox->isChecked() ? 100 : 1000;
    main_.DispTimer->setInterval(settings.DisplayInterval * unit);
    settings.Animate = DFastCheckBox->isChecked() ? 1 : 0;
}

void DisplayOptionsWindow::FormClose() {
    main_.display().KeyShown = false;
    hide();
}

void DisplayOptionsWindow::closeEvent(QCloseEvent* event) {
    main_.display().KeyShown = false;
    QDialog::closeEvent(event);
}

void DisplayOptionsWindow::SelectMode(int mode) { Display2RadioGroup->SetItemIndex(mode); }
void DisplayOptionsWindow::SetMaskChecked(bool checked) { Mask2CheckBox->setChecked(checked); }
void DisplayOptionsWindow::SetAnimateChecked(bool checked) { DFastCheckBox->setChecked(checked); }

void DisplayOptionsWindow::ShowMaskSwatch(uint32_t colour) {
    Mask2Panel->SetColour(ToQColor(colour));
    Mask2Panel->show();
}

void DisplayOptionsWindow::SetMaskSwatchColour(uint32_t colour) { Mask2Panel->SetColour(ToQColor(colour)); }

void DisplayOptionsWindow::HideMaskSwatch() { Mask2Panel->hide(); }

void DisplayOptionsWindow::ResetPanPositions() {
    ScreenH2UpDown->SetPosition(0);
    ScreenV2UpDown->SetPosition(0);
}

void DisplayOptionsWindow::SetKeyTitle(const QString& title) { DMode2Label->setText(title); }

void DisplayOptionsWindow::RefreshKey() {
    Key2Image->SetImage(&main_.KeyBitmap());
    Key2Image->update();
}

void DisplayOptionsWindow::EnableControls(bool on) {
    Display2RadioGroup->setEnabled(on);
    Mask2CheckBox->setEnabled(on);
    ScreenH2UpDown->setEnabled(on);
    ScreenV2UpDown->setEnabled(on);
}

}  // namespace qv::app
