#pragma once
// On the desktop's background a click is first of all the user coming back
// to the desktop: the first press on the picture only gives the window the
// focus (and with it the keys); only a press while it has the focus reaches
// the picture, where it selects a biot. Losing the focus arms it again.
#include <QObject>

class QWidget;

namespace qv::app {

class FirstClickFocus : public QObject {
    Q_OBJECT
public:
    // window: the top-level window; picture: the widget whose presses select.
    FirstClickFocus(QWidget& window, QWidget& picture);
    void SetOn(bool on);
    bool IsOn() const { return on_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QWidget& picture_;
    bool on_ = false;
    bool focused_ = false;  // a first press was taken since the focus came
    bool swallowRelease_ = false;
};

}  // namespace qv::app
