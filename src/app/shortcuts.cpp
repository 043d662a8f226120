#include "app/shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QToolButton>

#include "app/display_options_window.h"
#include "app/full_screen.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "render/key_legend.h"

namespace qv::app {

const DisplayModeKey DisplayModeKeys[13] = {
    {ModeSpecies, 'S'}, {ModeEvents, 'E'}, {ModeEnergy, 'N'},   {ModeMutRate, 'M'}, {ModePregnant, 'P'},
    {ModeAge, 'A'},     {ModeBoost, 'B'},  {ModeRelated, 'R'},  {ModeAlive, 'L'},   {ModeHormone, 'H'},
    {ModeGender, 'G'},  {ModeBiots, 'I'},  {ModeExtra, 'X'}};

Shortcuts::Shortcuts(MainWindow& form) : QObject(&form), form_(form) {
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
    for (const DisplayModeKey& entry : DisplayModeKeys) {
        QAction* action = Add(DisplayModeName(entry.Mode), {QKeySequence(entry.Key)}, true);
        const int mode = entry.Mode;
        connect(action, &QAction::triggered, this, [this, mode] { form_.DispForm->SelectMode(mode); });
        DisplayModes << action;
    }

    connect(StartStop, &QAction::triggered, this, [this] { form_.StartStopToggle(); });
    connect(Load, &QAction::triggered, this, [this] { form_.LoadSpeedButtonClick(); });
    connect(Save, &QAction::triggered, this, [this] { form_.SaveSpeedButtonClick(); });
    connect(Help, &QAction::triggered, this, [this] { form_.SBHelpSpeedButtonClick(); });
    // The same orderly close as the window's close button.
    connect(Quit, &QAction::triggered, this, [this] { form_.close(); });
    connect(Display, &QAction::triggered, this, [this] { form_.DisplaySpeedButtonClick(); });
    connect(Options, &QAction::triggered, this, [this] { form_.ConfigSpeedButtonClick(); });
    connect(FullScreen, &QAction::triggered, this, [this] { form_.FullScreen->Toggle(); });
    connect(LeaveFullScreen, &QAction::triggered, this, [this] { form_.FullScreen->Leave(); });
    connect(FitView, &QAction::triggered, this, [this] { form_.FullScreen->ToggleFit(); });
    NameKeysInTooltips();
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
    form_.addAction(action);
    if (alsoInDisplayWindow && form_.DispForm) form_.DispForm->addAction(action);
    return action;
}

// Each button's tooltip names its key after the text it had.
void Shortcuts::NameKeysInTooltips() {
    const std::pair<QToolButton*, QString> keys[] = {
        {form_.StartSpeedButton, "Space"},       {form_.DisplaySpeedButton, "D"},
        {form_.ConfigSpeedButton, "O"},          {form_.SBHelpSpeedButton, "F1"},
        {form_.LoadSpeedButton, Load->shortcut().toString(QKeySequence::NativeText)},
        {form_.SaveSpeedButton, Save->shortcut().toString(QKeySequence::NativeText)}};
    for (const auto& [button, key] : keys) button->setToolTip(QString("%1 (%2)").arg(button->toolTip(), key));
}

}  // namespace qv::app
