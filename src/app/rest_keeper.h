#pragma once
// The processor budget and the rests of the run, for the main window: the
// budget in force (unlimited for the ordinary window unless chosen, half a
// core as the desktop's background), and, as the background, a rest while
// other windows cover it, while the screen is locked or blanked, and on
// battery when "Rest on Battery" is chosen. A rest ends within a second of
// its reason; the run goes on from the pick where it stood. An ordinary
// window that is fully covered only stops redrawing.
//
// The status bar's note (and the tray icon's tooltip, through textChanged)
// says "Resting: covered", "Resting: on battery" and the like, or the
// budget in force ("Budget 50 % of a core"). The » menu gets "Processor
// Budget…" and "Rest on Battery".
#include <QObject>
#include <QString>
#include <optional>

class QAction;
class QMenu;
class QTimer;

namespace qv::rest {
class BusWatches;
}

namespace qv::app {

class MainWindow;

class RestKeeper : public QObject {
    Q_OBJECT
public:
    // Its two commands go at the end of menu.
    RestKeeper(MainWindow& form, QMenu& menu);

    // As the desktop's background (on) or an ordinary window.
    void SetUnattended(bool on);
    bool Unattended() const { return unattended_; }
    // The budget --cpu gave for this run: it wins over the stored one for
    // whichever way the window runs, and is not stored.
    void SetBudgetForRun(std::optional<int> percent);
    // The budget in force, in percent of a core (0: unlimited).
    int Budget() const;
    // Stores the budget for the way the window runs now, and applies it.
    void ChooseBudget(int percent);
    void SetRestOnBattery(bool on);

    // Whether other windows cover all of the window now (X11 only). As an
    // ordinary window it then draws nothing, while the run goes on.
    bool Hidden() const { return covered_; }
    // Why the run rests (rest/rest_reasons.h), and what the note says.
    unsigned Reasons() const { return reasons_; }
    QString Text() const { return text_; }

    // How often the stacking order is looked at: a rest ends within a
    // second of the background showing again.
    static constexpr int CoveragePollMs = 250;

    QAction* BudgetAction = nullptr;         // "Processor Budget…"
    QAction* RestOnBatteryAction = nullptr;  // "Rest on Battery", checkable

signals:
    void textChanged(const QString& text);

private:
    void AskBudget();
    void LookAtCoverage();
    void Update();
    void ShowNote();

    MainWindow& form_;
    QTimer* coverage_;
    QTimer* note_;
    rest::BusWatches* bus_ = nullptr;
    std::optional<int> runBudget_;
    bool unattended_ = false;
    bool covered_ = false;
    unsigned reasons_ = 0;
    QString text_;
};

// The dialog of "Processor Budget…": the share of one core, 0 for no
// limit; nothing when cancelled. Its spin box is "BudgetPercent".
std::optional<int> AskForBudget(QWidget* parent, int current);

}  // namespace qv::app
