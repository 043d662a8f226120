/*
 * Joins the budget in force and the reasons to rest, and hands both to the session. The setters,
 * the bus watches and the coverage timer each change their own piece of state and then go through
 * Update, which works out the result anew from all of it. The status note follows from that
 * result, with a second timer that repeats it while there is text to show.
 */
#include "app/rest_keeper.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <thread>

#include "app/main_window.h"
#include "app/recording.h"
#include "app/widgets.h"
#include "app/x11_coverage.h"
#include "app/x11_desktop_window.h"
#include "rest/bus_watches.h"
#include "rest/rest_reasons.h"
#include "rest/rest_settings.h"
#include "sim/cpu_budget.h"

namespace qv::app {

namespace {

// The note shares the status bar's corner with the recording's indicator,
// which wins while a recording runs; it is looked at this often.
constexpr int NoteMs = 1000;

const QString NoteLook = "QLabel { color: #404040; padding: 0 4px; }";

// Every hardware thread's worth: more cannot be spent.
int LargestBudget() {
    // hardware_concurrency may return 0 when the count is unknown; one thread is then assumed.
    // Eight threads give 800, or MaxBudgetPercent if that is lower.
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(100 * threads, MaxBudgetPercent);
}

}  // namespace

std::optional<int> AskForBudget(QWidget* parent, int current) {
    QDialog dialog(parent);
    dialog.setObjectName("BudgetDialog");
    dialog.setWindowTitle("Processor Budget");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("The share of one processor core the simulation may use\n"
                                 "(100 % is one core's worth; above it only with all cores):",
                                 &dialog));
    auto* percent = new QSpinBox(&dialog);
    percent->setObjectName("BudgetPercent");
    percent->setRange(UnlimitedBudget, LargestBudget());
    percent->setSingleStep(10);
    percent->setSuffix(" %");
    // A spin box shows this text in place of its minimum, so UnlimitedBudget must stay the lower
    // end of the range.
    percent->setSpecialValueText("Unlimited");
    // setValue clamps to the range: with four threads a current 800 shows as 400 at most, and OK
    // then returns the lower figure.
    percent->setValue(current);
    layout->addWidget(percent);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return percent->value();
}

RestKeeper::RestKeeper(MainWindow& form, QMenu& menu)
    : QObject(&form), form_(form), coverage_(new QTimer(this)), note_(new QTimer(this)) {
    setObjectName("RestKeeper");
    BudgetAction = menu.addAction(QString::fromUtf8("Processor Budget\u2026"));
    BudgetAction->setObjectName("ProcessorBudgetAction");
    connect(BudgetAction, &QAction::triggered, this, &RestKeeper::AskBudget);
    RestOnBatteryAction = menu.addAction("Rest on Battery");
    RestOnBatteryAction->setObjectName("RestOnBatteryAction");
    RestOnBatteryAction->setCheckable(true);
    RestOnBatteryAction->setChecked(rest::StoredRestOnBattery());
    connect(RestOnBatteryAction, &QAction::triggered, this, &RestKeeper::SetRestOnBattery);
    coverage_->setInterval(CoveragePollMs);
    connect(coverage_, &QTimer::timeout, this, &RestKeeper::LookAtCoverage);
    note_->setInterval(NoteMs);
    connect(note_, &QTimer::timeout, this, &RestKeeper::ShowNote);
    // Elsewhere the poll never runs and covered_ stays false.
    if (OnX11()) coverage_->start();
    Update();
}

void RestKeeper::SetUnattended(bool on) {
    unattended_ = on;
    if (on && !bus_) {
        bus_ = new rest::BusWatches(true, this);
        // Set before the connection is made; the Update at the end picks up its effect.
        bus_->SetRestOnBattery(RestOnBatteryAction->isChecked());
        connect(bus_, &rest::BusWatches::changed, this, &RestKeeper::Update);
    } else if (!on && bus_) {
        delete bus_;
        bus_ = nullptr;
    }
    // What was seen in the former mode is dropped; the next poll finds it again.
    covered_ = false;
    Update();
}

void RestKeeper::SetBudgetForRun(std::optional<int> percent) {
    runBudget_ = percent ? std::optional<int>(ClampBudget(*percent)) : std::nullopt;
    Update();
}

int RestKeeper::Budget() const { return runBudget_ ? *runBudget_ : rest::StoredBudget(unattended_); }

void RestKeeper::ChooseBudget(int percent) {
    rest::StoreBudget(unattended_, percent);
    runBudget_.reset();  // the choice made now wins over the command line's
    Update();
}

void RestKeeper::SetRestOnBattery(bool on) {
    rest::StoreRestOnBattery(on);
    // setChecked does not emit triggered, so this does not call itself, and a call from code still
    // moves the tick.
    RestOnBatteryAction->setChecked(on);
    if (bus_) bus_->SetRestOnBattery(on);
    Update();
}

void RestKeeper::AskBudget() {
    if (const std::optional<int> chosen = AskForBudget(&form_, Budget())) ChooseBudget(*chosen);
}

void RestKeeper::LookAtCoverage() {
    // A window not yet shown has no native window to look at. The
    // window's own handle: QWidget::winId() still names the native window
    // it had before its flags last changed (leaving the background).
    const QWindow* window = form_.windowHandle();
    if (!window) return;
    // An unknown answer counts as uncovered, so doubt never brings a rest.
    const bool covered = CoveredOnX11(window->winId()).value_or(false);
    if (covered == covered_) return;
    covered_ = covered;
    Update();
}

void RestKeeper::Update() {
    const int budget = Budget();
    form_.session().SetBudget(budget);
    // Coverage is a reason only for the background: a covered ordinary window has covered_ true
    // but reasons_ 0, and its run goes on.
    reasons_ = (unattended_ && covered_ ? unsigned(rest::Covered) : 0u) | (bus_ ? bus_->Reasons() : 0u);
    form_.session().SetResting(reasons_ != 0);
    const QString text = rest::RestText(reasons_, budget);
    if (text != text_) {
        text_ = text;
        emit textChanged(text_);
    }
    ShowNote();
    // Starting an active timer would begin its interval again, so frequent updates could put the
    // tick off; hence the isActive check.
    if (text_.isEmpty())
        note_->stop();
    else if (!note_->isActive())
        note_->start();
}

void RestKeeper::ShowNote() {
    // The recording keeps the corner; a tick after it ends puts the note back.
    if (form_.recorder() && form_.recorder()->IsOn()) return;
    if (text_.isEmpty())
        form_.HideStatusNote();
    else
        form_.ShowStatusNote({text_, NoteLook, text_});
}

}  // namespace qv::app
