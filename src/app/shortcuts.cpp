#include "app/shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "picture/display_settings.h"
#include "render/key_legend.h"

namespace qv::app {

const DisplayModeKey DisplayModeKeys[13] = {
    {ModeSpecies, 'S'}, {ModeEvents, 'E'}, {ModeEnergy, 'N'},   {ModeMutRate, 'M'}, {ModePregnant, 'P'},
    {ModeAge, 'A'},     {ModeBoost, 'B'},  {ModeRelated, 'R'},  {ModeAlive, 'L'},   {ModeHormone, 'H'},
    {ModeGender, 'G'},  {ModeBiots, 'I'},  {ModeExtra, 'X'}};

Shortcuts::Shortcuts(QWidget& window, QWidget* alsoIn) : QObject(&window), window_(window), alsoIn_(alsoIn) {
    setObjectName("Shortcuts");
    // Space and Return reach the window's action before a focused button
    // sees them; text fields claim them first, so typing is not disturbed.
    StartStop = Add("Start / Stop", {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}, true);
    Load = Add("Load a Surface", {QKeySequence(QKeySequence::Open)}, true);
    Save = Add("Save Surface", {QKeySequence(QKeySequence::Save)}, true);
    Help = Add("Show Help File", {Qt::Key_F1}, true);
    Quit = Add("Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, true);
    Display = Add("Show Display Control", {Qt::Key_D}, false);
    Options = Add("Configuration Settings", {Qt::Key_O}, true);
    FullScreen = Add("Full Screen",
                     QList<QKeySequence>{Qt::Key_F11} + QKeySequence::keyBindings(QKeySequence::FullScreen), true);
    // Escape closes the Display Options window there, so it leaves full
    // screen only from the main window.
    LeaveFullScreen = Add("Leave Full Screen", {Qt::Key_Escape}, false);
    FitView = Add("Fit Surface to Screen", {Qt::Key_F}, true);
    Statistics = Add("Statistics", {Qt::Key_T}, true);
    // Ctrl+R: the plain letters choose display modes, R among them.
    Record = Add("Record", {QKeySequence(Qt::CTRL | Qt::Key_R)}, true);
    for (const DisplayModeKey& entry : DisplayModeKeys)
        DisplayModes << Add(DisplayModeName(entry.Mode), {QKeySequence(entry.Key)}, true);
}

QAction* Shortcuts::Add(const QString& text, const QList<QKeySequence>& keys, bool alsoInDisplayWindow) {
    auto* action = new QAction(text, this);
    // A key given twice (F11 is the platform's own full-screen key on some
    // desktops) would be ambiguous and do nothing.
    QList<QKeySequence> unique;
    for (const QKeySequence& key : keys)
        if (!key.isEmpty() && !unique.contains(key)) unique << key;
    action->setShortcuts(unique);
    action->setShortcutContext(Qt::WindowShortcut);
    window_.addAction(action);
    all_ << action;
    if (alsoInDisplayWindow && alsoIn_) alsoIn_->addAction(action);
    return action;
}

void Shortcuts::AlsoEverywhereIn(QWidget& other) const { other.addActions(all_); }

}  // namespace qv::app
