/*
 * Turns raw mouse, key and paint events into the few signals the windows listen to, over widgets
 * that place their parts by hand or in a small grid. An image view keeps one cell scale that
 * sizing, painting and mouse mapping share, so what is drawn and what is clicked agree. The
 * stepping controls clamp first and stay silent when nothing changes. The status strip holds its
 * panel widths in a list and lays out the panels from it, then the note over the first one.
 */
#include "app/widgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace qv::app {

ClickPanel::ClickPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
}

void ClickPanel::SetColour(QColor colour) {
    colour_ = colour;
    update();
}

void ClickPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) emit clicked();
}

void ClickPanel::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own block so that it has ended before QFrame opens another on
        // the same widget; Qt allows one active painter per device.
        QPainter painter(this);
        painter.fillRect(contentsRect(), colour_);
    }
    QFrame::paintEvent(event);
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area
    // itself, hence its black fills.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::SetImage(const QImage* image) {
    // Only the pointer is kept, so the image must outlive its use here. A null pointer leaves the
    // size alone and the view paints black.
    image_ = image;
    if (image_ && !image_->isNull()) resize(ShownSize());
    update();
}

void ImageView::SetCellScale(int devicePixels, int cellPixels) {
    devicePixels_ = std::max(devicePixels, 0);
    // At least 1, because the size calculations divide by it.
    cellPixels_ = std::max(cellPixels, 1);
    if (image_ && !image_->isNull()) resize(ShownSize());
    update();
}

QSize ImageView::ShownSize() const {
    if (!image_) return size();
    if (devicePixels_ == 0) return image_->size();
    // Whole device pixels per cell: the logical size rounds up, and the
    // part past the picture is painted black.
    const double ratio = devicePixelRatioF();
    // For example, a side of 100 image pixels in cells of 2, drawn at 3 device pixels each, is 50
    // cells or 150 device pixels; at a ratio of 1.75 that is 85.7, so 86 logical pixels.
    const QSize device = image_->size() / cellPixels_ * devicePixels_;
    return QSize(int(std::ceil(device.width() / ratio)), int(std::ceil(device.height() / ratio)));
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!image_) {
        painter.fillRect(event->rect(), Qt::black);
    } else if (devicePixels_ == 0) {
        painter.drawImage(event->rect(), *image_, event->rect());
    } else {
        painter.fillRect(event->rect(), Qt::black);
        // Drawn in device pixels, so each cell covers the same whole number
        // of them at any scale factor; no smoothing keeps the cells crisp.
        const double ratio = devicePixelRatioF();
        // Cancels the scaling Qt applies for the screen, so one painter unit is one device pixel.
        painter.scale(1.0 / ratio, 1.0 / ratio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QSize device = image_->size() / cellPixels_ * devicePixels_;
        painter.drawImage(QRect(QPoint(0, 0), device), *image_,
                          QRect(QPoint(0, 0), image_->size() / cellPixels_ * cellPixels_));
    }
}

QPoint ImageView::ImagePoint(QPointF position) const {
    if (devicePixels_ == 0) return position.toPoint();
    // Back to the image pixel under the pointer, so a click selects the
    // same cell as at the natural size.
    const double ratio = devicePixelRatioF();
    // Gives the cell's first pixel: at ratio 2, with 3 device pixels for a cell of 4, position
    // 10.5 is device pixel 21, cell 7, image pixel 28. floor keeps a position left of the view
    // negative instead of folding it into cell 0. Nothing is clamped to the image.
    const int x = int(std::floor(position.x() * ratio / devicePixels_)) * cellPixels_;
    const int y = int(std::floor(position.y() * ratio / devicePixels_)) * cellPixels_;
    return {x, y};
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = ImagePoint(event->position());
    emit mouseDown(p.x(), p.y());
}

// Qt sends the release to the widget that took the press, so the point may lie outside the image
// after a drag.
void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = ImagePoint(event->position());
    emit mouseUp(p.x(), p.y());
}

ArrowSpinBox::ArrowSpinBox(QWidget* parent) : QSpinBox(parent) { setWrapping(false); }

void ArrowSpinBox::stepBy(int steps) {
    // Clamped before asking, so Changing sees the value that would really be set; at a limit it is
    // not asked at all. With a maximum of 10, a step of 10 from 8 proposes 10.
    const int proposed = std::clamp(value() + steps, minimum(), maximum());
    if (proposed == value()) return;
    if (Changing && !Changing(proposed)) return;
    setValue(proposed);
    emit arrowClicked();
}

void ArrowSpinBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Takes over the typed text first, so a receiver of enterPressed reads the new value.
        interpretText();
        emit enterPressed();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

UpDown::UpDown(Qt::Orientation orientation, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum) {
    const bool horizontal = orientation == Qt::Horizontal;
    auto* lower = new QToolButton(this);
    auto* higher = new QToolButton(this);
    lower->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
    higher->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
    lower->setAutoRepeat(true);
    higher->setAutoRepeat(true);
    // The left and the upper arrow lower the position, as the platform's
    // up-downs do: a vertical up-down counts up with its upper arrow.
    if (!horizontal) std::swap(lower, higher);
    // After the swap, lower is the down arrow of a vertical pair, so the names and steps below
    // hold for both orientations.
    lower->setObjectName("lower");
    higher->setObjectName("higher");
    connect(lower, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(higher, &QToolButton::clicked, this, [this] { Step(1); });
    auto place = [horizontal](QToolButton* first, QToolButton* second, QSize size) {
        if (horizontal) {
            first->setGeometry(0, 0, size.width() / 2, size.height());
            // The second button takes the odd pixel: a width of 29 splits into 14 and 15.
            second->setGeometry(size.width() / 2, 0, size.width() - size.width() / 2, size.height());
        } else {
            first->setGeometry(0, 0, size.width(), size.height() / 2);
            second->setGeometry(0, size.height() / 2, size.width(), size.height() - size.height() / 2);
        }
    };
    resize(horizontal ? QSize(29, 19) : QSize(24, 25));
    if (horizontal)
        place(lower, higher, size());
    else
        place(higher, lower, size());
}

void UpDown::SetPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void UpDown::Step(int steps) {
    const int next = std::clamp(position_ + steps, minimum_, maximum_);
    if (next == position_) return;
    // Stored before the signal, so a receiver that asks Position() gets the new value.
    position_ = next;
    emit clicked(position_);
}

StatusStrip::StatusStrip(const std::vector<int>& widths, QWidget* parent)
    : QFrame(parent), widths_(widths) {
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    for (size_t i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Lets a click on a panel reach the strip, whose mousePressEvent emits clicked.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        panels_.push_back(label);
    }
    Place();
}

void StatusStrip::SetText(int panel, const QString& text) { panels_[size_t(panel)]->setText(text); }
QString StatusStrip::Text(int panel) const { return panels_[size_t(panel)]->text(); }
// The width asked for, which for the last panel may be less than the width it is drawn with.
int StatusStrip::PanelWidth(int panel) const { return widths_[size_t(panel)]; }

void StatusStrip::SetPanelWidth(int panel, int width) {
    widths_[size_t(panel)] = std::max(width, 0);
    Place();
}

// Widths of 100 and 50 in a strip 200 wide give panels of 100 and 100; in a strip of 120 the last
// keeps its 50 and is cut off at the edge.
void StatusStrip::Place() {
    int left = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        // The last panel takes whatever the bar has left over.
        const int width = i + 1 == panels_.size() ? std::max(widths_[i], this->width() - left) : widths_[i];
        panels_[i]->setGeometry(left, 0, width, 21);
        left += widths_[i];
    }
    // isHidden rather than isVisible: a note already shown counts even while the window around it
    // is not on screen.
    if (note_ && !note_->isHidden()) PlaceNote();
}

void StatusStrip::mousePressEvent(QMouseEvent*) { emit clicked(); }

void StatusStrip::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (note_ && !note_->isHidden()) PlaceNote();
}

// Has to be called before ShowNote or HideNote, which use the label without checking for it.
void StatusStrip::AddNote(const QString& objectName) {
    note_ = new QLabel(this);
    note_->setObjectName(objectName);
    note_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    note_->hide();
}

void StatusStrip::ShowNote(const StatusNote& note) {
    note_->setStyleSheet(note.Look);
    note_->setText(note.Text);
    note_->setToolTip(note.ToolTip);
    // Comes after the look and the text, since both decide the size hint the note is placed by.
    PlaceNote();
    note_->show();
    note_->raise();
}

void StatusStrip::HideNote() { note_->hide(); }

// At the first panel's right end, as wide as its text, within its sunken
// frame.
void StatusStrip::PlaceNote() {
    const QRect panel = panels_.front()->geometry();
    const int width = std::min(note_->sizeHint().width(), panel.width() - 4);
    // In a first panel 200 wide, a note 50 wide starts at 199 - 50 - 1 = 148 and ends at 197,
    // leaving two pixels for the frame.
    note_->setGeometry(panel.right() - width - 1, panel.top() + 2, width, panel.height() - 4);
}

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
    // Rounded up, and filled column by column: 7 items in 3 columns make 3, 3 and 1. columns must
    // be at least 1 and is an upper limit, as 5 items in 4 columns fill only three.
    const int perColumn = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        // The item's index is its button id, which ItemIndex, SetItemIndex and Button rely on.
        group_->addButton(button, i);
        grid->addWidget(button, i % perColumn, i / perColumn);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change of selection toggles two buttons, one off and one on; passing on only the
        // second gives one clicked per change.
        if (checked) emit clicked();
    });
}

// -1 while nothing is selected, as after construction.
int RadioGroup::ItemIndex() const { return group_->checkedId(); }
void RadioGroup::SetItemIndex(int index) {
    // An index without a button, -1 included, leaves the selection as it is.
    if (QAbstractButton* button = group_->button(index)) button->setChecked(true);
}
QRadioButton* RadioGroup::Button(int index) const { return static_cast<QRadioButton*>(group_->button(index)); }
int RadioGroup::Count() const { return int(group_->buttons().size()); }
void RadioGroup::SetCompact() {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(0);
    for (QAbstractButton* button : group_->buttons()) button->setStyleSheet("spacing: 2px;");
}

QStringList NamesOf(int count, const char* (*nameOf)(int)) {
    QStringList names;
    for (int i = 0; i < count; ++i) names << nameOf(i);
    return names;
}

}  // namespace qv::app
