#pragma once
// Small widgets standing in for the controls the windows are drawn with:
// a clickable coloured panel, an image that reports mouse buttons, an edit
// with up-down arrows that can refuse a step, a bare pair of arrows, a
// captioned group of exclusive choices, and a status bar of fixed-width
// panels.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace qv::app {

// The names nameOf gives to 0..count-1, for a group of choices whose names
// live with what they choose (the display modes, the extra options).
QStringList NamesOf(int count, const char* (*nameOf)(int));

// A panel whose click does something; disabled, it ignores clicks.
class ClickPanel : public QFrame {
    Q_OBJECT
public:
    explicit ClickPanel(QWidget* parent = nullptr);
    void SetColour(QColor colour);
    QColor Colour() const { return colour_; }
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
private:
    QColor colour_ = Qt::black;
};

// Shows an image held elsewhere and reports buttons in image pixels. By
// default at its natural size; with a cell scale each cell of cellPixels
// image pixels is drawn as devicePixels device pixels, without smoothing.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    void SetImage(const QImage* image);  // not owned; resizes the view to it
    const QImage* Image() const { return image_; }
    // 0 device pixels: the natural size again.
    void SetCellScale(int devicePixels, int cellPixels);
    int CellDevicePixels() const { return devicePixels_; }
    // The size the view takes for its image at the present scale.
    QSize ShownSize() const;
signals:
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);
protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
private:
    QPoint ImagePoint(QPointF position) const;
    const QImage* image_ = nullptr;
    int devicePixels_ = 0, cellPixels_ = 1;
};

// An edit with up-down arrows. An arrow step is first offered to Changing,
// which may refuse it; an accepted step emits arrowClicked, Enter in the
// edit emits enterPressed. Typing alone changes the value but emits neither.
class ArrowSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit ArrowSpinBox(QWidget* parent = nullptr);
    std::function<bool(int proposed)> Changing;
    void stepBy(int steps) override;
    QLineEdit* Edit() const { return lineEdit(); }
signals:
    void arrowClicked();
    void enterPressed();
protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Two arrow buttons holding a position within a range, without an edit:
// left/right for a horizontal one, up/down for a vertical one.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(Qt::Orientation orientation, int minimum, int maximum, QWidget* parent = nullptr);
    int Position() const { return position_; }
    void SetPosition(int position);  // no signal
    void Step(int steps);            // as a click on an arrow
signals:
    void clicked(int position);
private:
    int minimum_, maximum_, position_ = 0;
};

// A captioned box of exclusive choices with an item index.
class RadioGroup : public QWidget {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);
    int ItemIndex() const;
    // Selecting from code emits clicked only when the selection changes.
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;
    int Count() const;
    // Tight margins for a narrow group.
    void SetCompact();
signals:
    void clicked();
private:
    QButtonGroup* group_;
    QGridLayout* grid_ = nullptr;
};

// What a note over the status bar shows, and in which look (a style sheet).
struct StatusNote {
    QString Text;
    QString Look;
    QString ToolTip;
};

// A status bar of panels with fixed widths; a click anywhere emits clicked.
// It may carry a note at the right end of its first panel, over the unused
// part of that panel: the panels keep their places and their text.
class StatusStrip : public QFrame {
    Q_OBJECT
public:
    StatusStrip(const std::vector<int>& widths, QWidget* parent = nullptr);
    void SetText(int panel, const QString& text);
    QString Text(int panel) const;
    void SetPanelWidth(int panel, int width);
    int PanelWidth(int panel) const;
    // The note's label, hidden until shown; clicks pass through it.
    void AddNote(const QString& objectName);
    void ShowNote(const StatusNote& note);
    void HideNote();
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
private:
    void Place();
    void PlaceNote();
    std::vector<QLabel*> panels_;
    std::vector<int> widths_;
    QLabel* note_ = nullptr;
};

}  // namespace qv::app
