/*
 * Builds the small tool window with the display modes, the colour key, the pan arrows and the Mask
 * and Animate boxes, and carries what the user does there into the session. Each handler first
 * writes the session's display or view settings and then emits redrawWanted or animateChanged; the
 * drawing of the surface is left to whoever listens. The setters further down work the other way,
 * bringing the widgets into line with a state decided elsewhere. Closing the window also clears
 * KeyShown in the session's display settings.
 */
#include "app/display_options_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "app/session.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "app/window_placement.h"
#include "picture/colour_tables.h"
#include "render/key_legend.h"
#include "render/qt_colour.h"

namespace qv::app {

namespace {

// The declarations carry no selector, so they reach the widget's children too, such as the buttons
// inside a group.
void StyleOnBlack(QWidget* widget, const char* colour, int pixels, bool bold = false) {
    widget->setStyleSheet(QString("color: %1; background-color: black; font-size: %2px;%3")
                              .arg(colour)
                              .arg(pixels)
                              .arg(bold ? " font-weight: bold;" : ""));
}

}  // namespace

// The key picture is kept as a pointer and read again in RefreshKey, so the image must outlive
// this window.
DisplayOptionsWindow::DisplayOptionsWindow(QWidget* parent, Session& session, const QImage* key)
    : QDialog(parent), session_(session), keyPicture_(key) {
    setObjectName("DispForm");
    setWindowTitle(" Display Options");
    // CustomizeWindowHint turns off the default title bar buttons, so that only those named here
    // are asked for.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // The children are placed by hand in these 161 by 337 pixels; FitToText may widen the window
    // but keeps the height.
    setFixedSize(161, 337);
    setStyleSheet("DisplayOptionsWindow, QDialog { background-color: black; }");
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    modes_ = new RadioGroup(
        "Options",
        NamesOf(DisplayModeCount, DisplayModeName), 1, this);
    modes_->setObjectName("Display2RadioGroup");
    modes_->setGeometry(0, 2, 80, 265);
    StyleOnBlack(modes_, "aqua", 13);
    modes_->SetCompact();
    modes_->SetItemIndex(0);

    keyTitle_ = new QLabel("DMode", this);
    keyTitle_->setObjectName("DMode2Label");
    keyTitle_->setGeometry(88, 0, 51, 16);
    keyTitle_->setAlignment(Qt::AlignCenter);
    keyTitle_->setWordWrap(true);
    // The title spans the key; its face shrinks until the longest mode
    // name fits.
    keyTitle_->setGeometry(78, 0, 82, 16);
    QFont title = keyTitle_->font();
    // The style sheet below draws the title bold, so it is measured bold; a regular face would
    // usually come out narrower.
    title.setBold(true);
    // Measured over the names of modes and extra options alike, so one size serves them all. The
    // width allowed is 82 - 2 = 80 pixels.
    const int titlePixels = PixelSizeThatFits(
        title, NamesOf(DisplayModeCount, DisplayModeName) + NamesOf(ExtraOptionCount, ExtraOptionName),
        keyTitle_->width() - 2, 15, 8);
    keyTitle_->setStyleSheet(
        QString("color: white; font-size: %1px; font-weight: bold; background: transparent;").arg(titlePixels));

    keyPanel_ = new QFrame(this);
    keyPanel_->setObjectName("Key2Panel");
    keyPanel_->setGeometry(77, 16, 83, 295);
    keyPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    keyPanel_->setStyleSheet("background-color: black;");
    key_ = new ImageView(keyPanel_);
    key_->setObjectName("Key2Image");
    // One pixel inside the panel on every side, which leaves its frame visible: 83 - 2 = 81 and
    // 295 - 2 = 293.
    key_->setGeometry(1, 1, 81, 293);
    key_->SetImage(keyPicture_);

    panGroup_ = new QGroupBox("- Pan -", this);
    panGroup_->setObjectName("PanGroupBox");
    // Ends at 265 + 46 = 311, where the bottom panel begins; that one ends at 311 + 26 = 337, the
    // window's height.
    panGroup_->setGeometry(0, 265, 80, 46);
    StyleOnBlack(panGroup_, "white", 15);
    // The arrows are children of the window, not of the group box, so their positions are the
    // window's. Being created after the box, they lie above it.
    panColumns_ = new UpDown(Qt::Horizontal, -1000, 1000, this);
    panColumns_->setObjectName("ScreenH2UpDown");
    panColumns_->setGeometry(10, 283, 29, 19);
    panRows_ = new UpDown(Qt::Vertical, -1000, 1000, this);
    panRows_->setObjectName("ScreenV2UpDown");
    panRows_->setGeometry(45, 279, 24, 25);

    bottomPanel_ = new QFrame(this);
    bottomPanel_->setObjectName("BottomPanel");
    bottomPanel_->setGeometry(0, 311, 161, 26);
    bottomPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The selector keeps the navy to the panel itself; without it the children would take the
    // colour too.
    bottomPanel_->setStyleSheet("QFrame#BottomPanel { background-color: navy; }");
    animate_ = new QCheckBox("Animate", bottomPanel_);
    animate_->setObjectName("DFastCheckBox");
    animate_->setGeometry(5, 5, 68, 15);
    // Drawn boxes, so that the ticks show on the black panel.
    auto boxStyle = [](int pixels) {
        return QString("QCheckBox { color: aqua; background-color: black; font-size: %1px; }"
                       "QCheckBox::indicator { width: 9px; height: 9px; border: 1px solid aqua; }"
                       "QCheckBox::indicator:checked { background-color: aqua; }")
            .arg(pixels);
    };
    animate_->setStyleSheet(boxStyle(11));
    mask_ = new QCheckBox("Mask", bottomPanel_);
    mask_->setObjectName("Mask2CheckBox");
    mask_->setGeometry(81, 5, 53, 16);
    mask_->setStyleSheet(boxStyle(12));
    maskSwatch_ = new ClickPanel(bottomPanel_);
    maskSwatch_->setObjectName("Mask2Panel");
    maskSwatch_->setGeometry(136, 5, 18, 16);
    maskSwatch_->hide();

    // Comes before the placing, which should work with the final width.
    FitToText();
    PlaceOnScreen(this, QPoint(856, 115));
    KeepOnScreen(this);

    // Connected last, so that setting up the widgets above runs none of these handlers.
    connect(modes_, &RadioGroup::clicked, this, &DisplayOptionsWindow::ApplySelectedMode);
    connect(mask_, &QCheckBox::toggled, this, &DisplayOptionsWindow::onMaskToggled);
    // Goes through the check box, so a click on the swatch takes the same path as a click on Mask.
    connect(maskSwatch_, &ClickPanel::clicked, this, [this] { mask_->setChecked(!mask_->isChecked()); });
    connect(panColumns_, &UpDown::clicked, this, &DisplayOptionsWindow::onPanColumns);
    connect(panRows_, &UpDown::clicked, this, &DisplayOptionsWindow::onPanRows);
    connect(animate_, &QCheckBox::toggled, this, &DisplayOptionsWindow::onAnimateToggled);
}

// Widens the window where the font needs it: the mode names beside the
// key, and the title beside the close button. The key keeps its size at
// the right-hand edge; the names and the bottom panel take the extra width.
void DisplayOptionsWindow::FitToText() {
    const int keyWidth = keyPanel_->width() + 1;
    // The group reaches 80 - 77 = 3 pixels under the key panel, and this overlap is kept at any
    // width.
    const int overlap = modes_->width() - keyPanel_->x();
    const int names = std::max(modes_->width(), modes_->sizeHint().width() + 2);
    // With names no wider than 80 the sum is 80 - 3 + 84 = 161, the present width, and nothing
    // moves. Names needing 100 give 181: the key panel goes to x = 97 and the group becomes 100
    // wide. The present width is among the candidates, so the window never shrinks.
    const int width = std::max({this->width(), names - overlap + keyWidth, WidthForTitle(*this)});
    if (width == this->width()) return;
    const int keyLeft = width - keyWidth;
    setFixedSize(width, height());
    modes_->resize(keyLeft + overlap, modes_->height());
    panGroup_->resize(keyLeft + overlap, panGroup_->height());
    keyTitle_->move(keyLeft + 1, keyTitle_->y());
    keyPanel_->move(keyLeft, keyPanel_->y());
    bottomPanel_->resize(width, bottomPanel_->height());
}

void DisplayOptionsWindow::ApplySelectedMode() {
    const int mode = modes_->ItemIndex();
    SelectDisplayMode(session_.display(), mode);
    if (mode == ModeSpecies) {
        // Without the blocker, unticking would run onMaskToggled, which writes MaskOn and asks for
        // a redraw of its own. As that handler is skipped, the swatch is hidden here.
        const QSignalBlocker quiet(mask_);
        mask_->setChecked(false);
        maskSwatch_->hide();
    }
    emit redrawWanted();
}

// Runs for a click and for SetMaskChecked alike, since toggled is emitted whenever the state
// changes.
void DisplayOptionsWindow::onMaskToggled() {
    DisplaySettings& s = session_.display();
    s.MaskOn = mask_->isChecked();
    if (s.MaskOn)
        ShowMaskSwatch(s.MaskColour);
    else
        maskSwatch_->hide();
    // Must precede the signal: a directly connected slot runs inside the emit.
    InvalidateShownColours(s);
    emit redrawWanted();
}

// The pan is the view's; only the redraw needs the worker to rest.
void DisplayOptionsWindow::onPanColumns() {
    // Worked out afresh from the arrows' position and the present number of columns, not added to
    // the old pan.
    session_.view().PanColumns = PanColumnsForPosition(panColumns_->Position(), session_.Size().Columns);
    InvalidateShownColours(session_.display());
    emit redrawWanted();
}

void DisplayOptionsWindow::onPanRows() {
    session_.view().PanRows = PanRowsForPosition(panRows_->Position(), session_.Size().Rows);
    InvalidateShownColours(session_.display());
    emit redrawWanted();
}

// Emits its own signal and asks for no redraw.
void DisplayOptionsWindow::onAnimateToggled(bool on) {
    session_.view().Settings.Animate = on ? 1 : 0;
    emit animateChanged();
}

// Escape arrives here. The window is only hidden, without QDialog's own reject, so neither
// finished nor rejected is emitted.
void DisplayOptionsWindow::reject() {
    session_.display().KeyShown = false;
    hide();
}

void DisplayOptionsWindow::closeEvent(QCloseEvent* event) {
    // QDialog's handler calls reject only for a visible dialog, so the flag is cleared here in any
    // case.
    session_.display().KeyShown = false;
    QDialog::closeEvent(event);
}

void DisplayOptionsWindow::SelectMode(int mode) { modes_->SetItemIndex(mode); }
// A real change runs onMaskToggled, which writes MaskOn and asks for a redraw; setting the state
// the box already has does nothing.
void DisplayOptionsWindow::SetMaskChecked(bool checked) { mask_->setChecked(checked); }
bool DisplayOptionsWindow::MaskChecked() const { return mask_->isChecked(); }
void DisplayOptionsWindow::SetAnimateChecked(bool checked) { animate_->setChecked(checked); }

void DisplayOptionsWindow::ShowMaskSwatch(uint32_t colour) {
    // Coloured before it is shown, so that the old colour does not appear.
    maskSwatch_->SetColour(ToQColor(colour));
    maskSwatch_->show();
}

void DisplayOptionsWindow::SetMaskSwatchColour(uint32_t colour) { maskSwatch_->SetColour(ToQColor(colour)); }

void DisplayOptionsWindow::HideMaskSwatch() { maskSwatch_->hide(); }

// Belongs with any resetting of the view's pan: the next click computes from the positions held
// here, and an old one would bring the old pan back.
void DisplayOptionsWindow::ResetPanPositions() {
    panColumns_->SetPosition(0);
    panRows_->SetPosition(0);
}

void DisplayOptionsWindow::SetKeyTitle(const QString& title) { keyTitle_->setText(title); }

// The picture may have been redrawn behind the same pointer, so a repaint is requested explicitly.
void DisplayOptionsWindow::RefreshKey() {
    key_->SetImage(keyPicture_);
    key_->update();
}

// Animate is not among these and stays usable while the others are off.
void DisplayOptionsWindow::EnableControls(bool on) {
    modes_->setEnabled(on);
    mask_->setEnabled(on);
    panColumns_->setEnabled(on);
    panRows_->setEnabled(on);
}

}  // namespace qv::app
