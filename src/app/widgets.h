#pragma once
// Small widgets standing in for the controls the windows are drawn with:
// a clickable coloured panel, an image that reports mouse buttons, an edit
// with up-down arrows that can refuse a step, a bare pair of arrows, and a
// status bar of fixed-width panels.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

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

// A status bar of panels with fixed widths; a click anywhere emits clicked.
class StatusStrip : public QFrame {
    Q_OBJECT
public:
    StatusStrip(const std::vector<int>& widths, QWidget* parent = nullptr);
    void SetText(int panel, const QString& text);
    QString Text(int panel) const;
    void SetPanelWidth(int panel, int width);
    int PanelWidth(int panel) const;
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* event) override;
private:
    void Place();
    std::vector<QLabel*> panels_;
    std::vector<int> widths_;
};

}  // namespace qv::app
