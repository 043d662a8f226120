#pragma once
// The window-wide keys of the main window (most of them also work while
// the Display Options window is active): start and stop, the file
// commands, help, quit, full screen, the fitted view, the two windows,
// recording and a key for each display mode. The main window connects
// each to its command.
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QKeySequence;
class QWidget;

namespace qv::app {

// One display mode and the letter of its name that selects it.
struct DisplayModeKey {
    int Mode;
    char Key;
};
// Species S, Events E, Energy N, MutRate M, Pregnt P, Age A, Boost B,
// Related R, Alive L, Hormone H, Gender G, Biots I, Extra X.
extern const DisplayModeKey DisplayModeKeys[13];

class Shortcuts : public QObject {
    Q_OBJECT
public:
    // The keys work in window and, most of them, in alsoIn too.
    Shortcuts(QWidget& window, QWidget* alsoIn);
    // Every key works in other as it does in the main window (the
    // statistics window, which stands beside it while the run goes on).
    void AlsoEverywhereIn(QWidget& other) const;
    // Every key's action.
    const QList<QAction*>& All() const { return all_; }

    QAction* StartStop = nullptr;
    QAction* Load = nullptr;
    QAction* Save = nullptr;
    QAction* Help = nullptr;
    QAction* Quit = nullptr;
    QAction* Display = nullptr;
    QAction* Options = nullptr;
    QAction* FullScreen = nullptr;
    QAction* LeaveFullScreen = nullptr;
    QAction* FitView = nullptr;
    QAction* Statistics = nullptr;
    QAction* Record = nullptr;  // checkable: on while a video is being written
    QList<QAction*> DisplayModes;  // in the order of DisplayModeKeys

private:
    QAction* Add(const QString& text, const QList<QKeySequence>& keys, bool alsoInDisplayWindow);

    QWidget& window_;
    QWidget* alsoIn_;
    QList<QAction*> all_;
};

}  // namespace qv::app
