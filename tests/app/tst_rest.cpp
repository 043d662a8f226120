// The budget and the rests of the window program: the » menu's "Processor
// Budget…" and "Rest on Battery", the budget in force for the window and
// the background and --cpu; and the background resting while a stand-in
// screensaver service says it runs and while a stand-in UPower says the
// machine is on battery, each on a private bus, then going on within a
// second from where it stood. (tst_rest_x11.cpp covers a covering window.)
#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QtTest>

#include "app/command_line.h"
#include "app/desktop_mode.h"
#include "app/rest_keeper.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "private_buses.h"
#include "rest/rest_reasons.h"
#include "rest/rest_settings.h"
#include "sim/cpu_budget.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

// Under ThreadSanitizer every pick costs many times its usual time and the
// sanitizer's own threads take processor time: the rest's timings are then
// given room, and its processor share is left to the ordinary build.
#if defined(__SANITIZE_THREAD__)
constexpr int Slowdown = 20;
constexpr bool ShareMeasured = false;
#else
constexpr int Slowdown = 1;
constexpr bool ShareMeasured = true;
#endif

// org.freedesktop.ScreenSaver as a desktop's session offers it: whether
// it runs, and a signal when that changes.
class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    bool Active = false;
public slots:
    bool GetActive() { return Active; }
signals:
    void ActiveChanged(bool active);
};

// org.freedesktop.UPower's OnBattery, read through Properties.Get and told
// through PropertiesChanged.
class StandInPower : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery READ OnBattery)
public:
    explicit StandInPower(QDBusConnection bus) : bus_(bus) {}
    bool OnBattery() const { return onBattery_; }
    void Set(bool on) {
        onBattery_ = on;
        QDBusMessage changed = QDBusMessage::createSignal("/org/freedesktop/UPower", "org.freedesktop.DBus.Properties",
                                                          "PropertiesChanged");
        changed << QString("org.freedesktop.UPower") << QVariantMap{{"OnBattery", on}} << QStringList{};
        bus_.send(changed);
    }

private:
    QDBusConnection bus_;
    bool onBattery_ = false;
};

QAction& MenuAction(MainWindow& form, const char* name) { return Control<QAction>(form, name); }

// The note over the status bar, where the recording's indicator shows too.
QLabel& Note(MainWindow& form) { return Control<QLabel>(form, "RecordingIndicator"); }

// The share of one core the whole process used over ms of waiting.
double CpuShareOver(int ms) {
    const int64_t cpu = ProcessCpuNs(), wall = MonotonicNs();
    QTest::qWait(ms);
    return double(ProcessCpuNs() - cpu) / double(MonotonicNs() - wall);
}

// Answers the dialog "Processor Budget…" opens with percent, once it shows.
void AnswerBudgetDialog(int percent) {
    QTimer::singleShot(0, [percent] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog && dialog->objectName() == "BudgetDialog");
        Control<QSpinBox>(*dialog, "BudgetPercent").setValue(percent);
        qobject_cast<QDialog*>(dialog)->accept();
    });
}

}  // namespace

class RestTest : public QObject {
    Q_OBJECT
public:
    explicit RestTest(const PrivateBuses* buses) : buses_(buses) {}

private slots:
    void initTestCase() {
        if (!buses_) return;
        // The stand-ins talk on connections of their own, as other programs would.
        QDBusConnection session = QDBusConnection::connectToBus(QString(buses_->Session()), "stand-in-session");
        QDBusConnection system = QDBusConnection::connectToBus(QString(buses_->System()), "stand-in-system");
        QVERIFY(session.registerObject("/org/freedesktop/ScreenSaver", &screenSaver_,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(session.registerService("org.freedesktop.ScreenSaver"));
        power_ = std::make_unique<StandInPower>(system);
        QVERIFY(system.registerObject("/org/freedesktop/UPower", power_.get(), QDBusConnection::ExportAllProperties));
        QVERIFY(system.registerService("org.freedesktop.UPower"));
    }

    void commandLineBudget_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("budget");  // -1: refused
        QTest::newRow("none") << QStringList{} << -2;
        QTest::newRow("unlimited") << QStringList{"--cpu", "0"} << 0;
        QTest::newRow("three cores") << QStringList{"--cpu=300"} << 300;
        QTest::newRow("largest") << QStringList{"--cpu", "6400"} << 6400;
        QTest::newRow("too large") << QStringList{"--cpu", "6401"} << -1;
        QTest::newRow("negative") << QStringList{"--cpu", "-5"} << -1;
        QTest::newRow("signed") << QStringList{"--cpu", "+5"} << -1;
        QTest::newRow("not a number") << QStringList{"--cpu", "half"} << -1;
    }
    void commandLineBudget() {
        QFETCH(QStringList, words);
        QFETCH(int, budget);
        const CommandLine line = ParseCommandLine(QStringList{"quilvane", "--desktop"} + words);
        if (budget == -1) {
            QCOMPARE(int(line.What), int(CommandLine::Action::Refuse));
            QVERIFY2(line.Text.contains("--cpu wants a whole number from 0 to 6400"), qPrintable(line.Text));
            return;
        }
        QCOMPARE(int(line.What), int(CommandLine::Action::Run));
        QCOMPARE(line.CpuBudget.value_or(-2), budget);
    }

    // The window runs unlimited until a budget is chosen; the choice is
    // remembered for the window alone, and the status bar says it.
    void theWindowsBudgetIsChosenInTheMenu() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.show();
        QCOMPARE(MenuAction(form, "ProcessorBudgetAction").text(), QString::fromUtf8("Processor Budget\u2026"));
        QVERIFY(!MenuAction(form, "RestOnBatteryAction").isChecked());
        QCOMPARE(form.session().Budget(), UnlimitedBudget);
        QVERIFY(Note(form).isHidden());

        AnswerBudgetDialog(30);
        MenuAction(form, "ProcessorBudgetAction").trigger();
        QCOMPARE(form.session().Budget(), 30);
        QCOMPARE(rest::OpenSharedSettings()->value(rest::WindowBudgetKey).toInt(), 30);
        QVERIFY(!rest::OpenSharedSettings()->contains(rest::UnattendedBudgetKey));
        QVERIFY(Note(form).isVisible());
        QCOMPARE(Note(form).text(), QString("Budget 30 % of a core"));

        AnswerBudgetDialog(0);
        MenuAction(form, "ProcessorBudgetAction").trigger();
        QCOMPARE(form.session().Budget(), UnlimitedBudget);
        QVERIFY(Note(form).isHidden());
    }

    // The background: half a core unless chosen; --cpu wins for the run.
    void theBackgroundsBudget() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        auto* desktop = new DesktopMode(form);
        desktop->Show();
        QCOMPARE(form.session().Budget(), UnattendedBudgetDefault);
        QCOMPARE(form.rest()->Text(), QString("Budget 50 % of a core"));
        form.rest()->SetBudgetForRun(200);
        QCOMPARE(form.session().Budget(), 200);
        AnswerBudgetDialog(20);
        MenuAction(form, "ProcessorBudgetAction").trigger();
        QCOMPARE(form.session().Budget(), 20);
        QCOMPARE(rest::OpenSharedSettings()->value(rest::UnattendedBudgetKey).toInt(), 20);
        desktop->Leave();
        QCOMPARE(form.session().Budget(), UnlimitedBudget);  // the window's, never chosen
    }

    void aRunningScreensaverRestsTheBackground() {
        if (!buses_) QSKIP("dbus-daemon is missing (scripts/install-deps.sh)");
        Desk desk;
        MainWindow& form = StartedBackground(desk);
        screenSaver_.Active = true;
        emit screenSaver_.ActiveChanged(true);
        ExpectRestThenGoOn(form, "Resting: screen blanked", [this] {
            screenSaver_.Active = false;
            emit screenSaver_.ActiveChanged(false);
        });
    }

    // On battery nothing changes until "Rest on Battery" is chosen.
    void onBatteryItRestsOnlyWhenChosen() {
        if (!buses_) QSKIP("dbus-daemon is missing (scripts/install-deps.sh)");
        Desk desk;
        MainWindow& form = StartedBackground(desk);
        power_->Set(true);
        QTest::qWait(300);
        const int32_t clock = ClockOf(form);
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > clock, 5000 * Slowdown);
        QVERIFY(!form.session().Resting());
        MenuAction(form, "RestOnBatteryAction").trigger();
        QVERIFY(rest::StoredRestOnBattery());
        ExpectRestThenGoOn(form, "Resting: on battery", [this] { power_->Set(false); });
    }

private:
    // The background (full screen here, off X11), running.
    MainWindow& StartedBackground(Desk& desk) {
        MainWindow& form = desk.StartedWithConfig();
        auto* desktop = new DesktopMode(form);
        desktop->Show();
        desktop->AfterActivation();
        // The background starts running by itself; started here only
        // where it did not.
        if (!form.session().Running()) form.StartStop();
        const int32_t clock = ClockOf(form);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > clock, 10000 * Slowdown); }();
        return form;
    }

    // Within 2 s the run rests and says why: the clock stands still and the
    // process uses almost nothing; once ended, the clock moves within 1 s.
    template <class End>
    void ExpectRestThenGoOn(MainWindow& form, const QString& text, End end) {
        QTRY_VERIFY_WITH_TIMEOUT(form.session().Resting(), 2000 * Slowdown);
        QCOMPARE(form.rest()->Text(), text);
        QVERIFY(form.session().Running());  // a rest is no stop
        const int32_t rested = ClockOf(form);
        const double share = CpuShareOver(1000);
        QCOMPARE(ClockOf(form), rested);
        if (ShareMeasured)
            QVERIFY2(share < 0.02, qPrintable(QString("%1 % of a core while resting").arg(100 * share)));
        end();
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > rested, 1000 * Slowdown);
        QCOMPARE(form.rest()->Text(), QString("Budget 50 % of a core"));
    }

    const PrivateBuses* buses_;
    StandInScreenSaver screenSaver_;
    std::unique_ptr<StandInPower> power_;
};

int main(int argc, char** argv) {
    // The buses first: the application's connections read the environment.
    PrivateBuses buses;
    const bool haveBuses = buses.Start();
    if (!haveBuses) qWarning("%s", qPrintable(buses.Reason()));
    QApplication application(argc, argv);
    RestTest test(haveBuses ? &buses : nullptr);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rest.moc"
