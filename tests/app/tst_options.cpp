// Every handler of the options dialog "Surface Options".
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <cstdlib>

#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "picture/colour_commands.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/worker.h"
#include "store/config_file.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

// Works the controls of the options dialog, found by object name, and checks what they change in
// the session, the timers, the main window and the world. A test builds its own Desk and starts a
// window from it, so no state passes from one test to the next. Many tests separate setting a
// value from applying it: setValue alone leaves the session as it was, while a step, Enter or a
// button press carries the value through. Tests that touch the world reach it through a hold on
// the session.
RadioGroup& Group(OptionsDialog& c, const char* name) { return Control<RadioGroup>(c, name); }
ArrowSpinBox& SpinBox(OptionsDialog& c, const char* name) { return Control<ArrowSpinBox>(c, name); }
QCheckBox& CheckBox(OptionsDialog& c, const char* name) { return Control<QCheckBox>(c, name); }
QPushButton& Button(OptionsDialog& c, const char* name) { return Control<QPushButton>(c, name); }

}  // namespace

class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Read straight after the start, before any control is touched. Other tests build on these
    // values: colour mode 2 is the one the palette test returns to, and ten minutes is the
    // interval the auto-save test begins from.
    void designDefaults() {
        Desk desk;
        OptionsDialog& c = *desk.StartedWithConfig().options();
        QCOMPARE(c.windowTitle(), QString("Surface Options"));
        QCOMPARE(c.size(), QSize(582, 314));
        QCOMPARE(Button(c, "GoButton").size(), QSize(81, 301));
        const QTabWidget& tabs = Control<QTabWidget>(c, "PageControl1");
        QCOMPARE(tabs.count(), 3);
        QCOMPARE(tabs.tabText(0), QString("Display"));
        QCOMPARE(tabs.tabText(1), QString("Initialisation"));
        QCOMPARE(tabs.tabText(2), QString("Notes"));
        QCOMPARE(Group(c, "ColorModeRadioGroup").ItemIndex(), 2);
        QCOMPARE(Group(c, "DispFlagRadioGroup").ItemIndex(), 0);
        // The trailing spaces are part of the button's text and count in the comparison.
        QCOMPARE(Group(c, "DispFlagRadioGroup").Button(1)->text(), QString("SSF     "));
        QCOMPARE(Group(c, "InitRadioGroup").ItemIndex(), 0);
        QCOMPARE(Control<QComboBox>(c, "LifespanComboBox").currentText(), QString("2000"));
        const QComboBox& presets = Control<QComboBox>(c, "ResizeComboBox");
        QCOMPARE(presets.count(), 20);
        QCOMPARE(presets.maxVisibleItems(), 11);
        QCOMPARE(presets.placeholderText(), QString("             177 x 113  4 Px"));
        QCOMPARE(SpinBox(c, "AutoSaveUpDown").value(), 10);
        QCOMPARE(SpinBox(c, "AutoSaveUpDown").maximum(), 30000);
        QCOMPARE(SpinBox(c, "DispTimerIntervalUpDown").maximum(), 1000);
        QCOMPARE(SpinBox(c, "ResizeUpDown").value(), 4);  // brought in line with the biot size
        QVERIFY(CheckBox(c, "AutoSaveCheckBox").isChecked());
        // isVisibleTo asks whether the box would show if the dialog were open, so the dialog
        // itself need not be.
        QVERIFY(!CheckBox(c, "RSeedCheckBox").isVisibleTo(&c));
        QCOMPARE(Control<QLabel>(c, "DTUnitLabel").text(), QString("Secs"));
    }

    void displayIntervalFollowsAnimate() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        OptionsDialog& c = *form.options();
        ArrowSpinBox& interval = SpinBox(c, "DispTimerIntervalUpDown");
        const QTimer& display = TimerOf(form, "DispTimer");
        // Sets the number without applying it; the letter key that follows must not apply it
        // either, so the timer stays at 2000 ms until Enter turns 5 seconds into 5000.
        interval.setValue(5);
        QTest::keyClick(&interval, Qt::Key_A);
        QCOMPARE(display.interval(), 2000);  // only Enter applies a typed value
        QTest::keyClick(&interval, Qt::Key_Return);
        QCOMPARE(display.interval(), 5000);
        // Animate overrides the chosen interval with 500 ms but does not forget it: switching it
        // off brings back 5000.
        form.displayOptions()->SetAnimateChecked(true);
        QCOMPARE(display.interval(), 500);
        form.displayOptions()->SetAnimateChecked(false);
        QCOMPARE(display.interval(), 5000);
        // A step applies at once, without Enter: 5 becomes 6 in the settings and 6000 ms on the
        // timer.
        interval.stepBy(1);
        QCOMPARE(form.session().view().Settings.DisplayInterval, 6);
        QCOMPARE(display.interval(), 6000);
        QCOMPARE(Control<QLabel>(c, "DTUnitLabel").text(), QString("Secs"));
    }

    void colourModeRebuildsThePalette() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const DisplaySettings& s = form.session().display();
        // A copy, whereas s is a reference: s follows the later clicks while this keeps the
        // palette of the starting mode for comparison.
        const auto colour = s.Colours.Palette;
        Group(*form.options(), "ColorModeRadioGroup").Button(0)->click();
        QCOMPARE(s.ColourMode, 0);
        QVERIFY(s.Colours.Palette != colour);
        Group(*form.options(), "ColorModeRadioGroup").Button(2)->click();
        QVERIFY(s.Colours.Palette == colour);
    }

    void maskAliensChoosesTheThreshold() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // Copies the parameters out; the temporary hold ends with this statement, before the check
        // box is worked.
        const Parameters p = Hold(form).world().P;
        CheckBox(*form.options(), "MMCheckBox").setChecked(true);
        QCOMPARE(form.session().view().MaskThreshold, p.FightLimitSq);
        CheckBox(*form.options(), "MMCheckBox").setChecked(false);
        QCOMPARE(form.session().view().MaskThreshold, p.SpeciesRadiusSq);
    }

    void biotSizeLimitFollowsTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("largest");
        // The expected limits agree with the screen width divided by the 177 columns, rounded
        // down: 1024 / 177 gives 5, 1280 / 177 gives 7 and 640 / 177 gives 3. The heights over 113
        // rows would allow 6, 9 and 4, so the width decides in all three rows.
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 5;
        QTest::newRow("1280 x 1024") << QSize(1280, 1024) << 7;
        QTest::newRow("640 x 480") << QSize(640, 480) << 3;
    }
    void biotSizeLimitFollowsTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(int, largest);
        Desk desk(screen);
        ArrowSpinBox& biotSize = SpinBox(*desk.StartedWithConfig().options(), "ResizeUpDown");
        // Starts from the bottom so that 25 steps run well past the largest expected limit, 7; the
        // steps beyond the limit must leave the value where it is.
        biotSize.setValue(1);
        for (int i = 0; i < 25; ++i) biotSize.stepBy(1);
        QCOMPARE(biotSize.value(), largest);
        // Asks the box directly about one size above the limit, which it must refuse.
        QVERIFY(!biotSize.Changing(largest + 1));
    }

    void resizeBiotsRefitsTheWindow() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // Started first, so that the check after the click shows that resizing stops a running
        // session.
        form.StartStop();
        // Only fills in the number; the button on the next line applies it.
        SpinBox(*form.options(), "ResizeUpDown").setValue(2);
        Button(*form.options(), "ResizeBiotsButton").click();
        QVERIFY(!form.session().Running());
        QCOMPARE(form.session().Size().BiotSize, 2);
        // 177 x 113 biots at 2 pixels each make 354 x 226.
        QCOMPARE(form.Picture().size(), QSize(354, 226));
        // The window closes round the smaller picture, which stays whole
        // and centred.
        QCOMPARE(QSize(form.OuterWidth(), form.OuterHeight()), QSize(366, 308));
        const QWidget& shown = Control(form, "SurfaceImage");
        const QWidget& panel = Control(form, "ImagePanel");
        QCOMPARE(shown.size(), QSize(354, 226));
        const QRect picture = shown.geometry();
        QVERIFY(panel.rect().contains(picture));
        // QRect::right() is left + width - 1, hence the extra 1 in the right margin. An odd
        // remainder cannot be halved, so the margins may differ by one: in a panel 357 wide, a 354
        // picture at left 1 ends at 354 and leaves 357 - 1 - 354 = 2. The vertical check works the
        // same way.
        QVERIFY(std::abs(picture.left() - (panel.width() - 1 - picture.right())) <= 1);
        QVERIFY(std::abs(picture.top() - (panel.height() - 1 - picture.bottom())) <= 1);
        QCOMPARE(form.Status(3), QString(" 177 x 113  P2"));
        // The display timer keeps going although the session has stopped.
        QVERIFY(TimerOf(form, "DispTimer").isActive());
    }

    void deadVisibleAndLifespan() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        CheckBox(*form.options(), "DeadVisibleCheckBox").setChecked(true);
        QVERIFY(form.session().display().DeadVisible);
        CheckBox(*form.options(), "DeadVisibleCheckBox").setChecked(false);
        QVERIFY(!form.session().display().DeadVisible);
        QComboBox& list = Control<QComboBox>(*form.options(), "LifespanComboBox");
        list.setCurrentIndex(12);
        // setCurrentIndex does not emit activated, which is the signal for a choice made by the
        // user, so the test emits it itself.
        emit list.activated(12);
        QCOMPARE(form.session().view().DisplayLifespan, 100000);
        list.setEditText("300");
        // Index -1 stands for typed text that matches no entry; the lifespan must stay at the last
        // one chosen from the list.
        emit list.activated(-1);
        QCOMPARE(form.session().view().DisplayLifespan, 100000);
    }

    void extraOptionRedrawsOnlyInExtra() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // The "x" is a marker: a redraw writes the status panel over, so finding it intact
        // afterwards shows that the click stored the option without redrawing.
        form.SetStatus(1, "x");
        Group(*form.options(), "DispFlagRadioGroup").Button(3)->click();
        QCOMPARE(form.session().display().ExtraOption, 3);
        QCOMPARE(form.Status(1), QString("x"));
        form.displayOptions()->SelectMode(12);
        // Set again after the change of mode, so that the " T 0" found below can come only from
        // the click on the option.
        form.SetStatus(1, "x");
        Group(*form.options(), "DispFlagRadioGroup").Button(7)->click();
        QCOMPARE(form.Status(1), QString(" T 0"));
    }

    void colourFlipsRewriteSpeciesAndShowSpecies_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kind");
        QTest::newRow("BG") << "RDCC_BG_Button" << int(FlipBG);
        QTest::newRow("GR") << "RSCC_GR_Button" << int(FlipGR);
        QTest::newRow("RB") << "RSCC_RB_Button" << int(FlipRB);
        QTest::newRow("B") << "FC_B_Button" << int(FlipB);
        QTest::newRow("G") << "FC_G_Button" << int(FlipG);
        QTest::newRow("R") << "FC_R_Button" << int(FlipR);
    }
    void colourFlipsRewriteSpeciesAndShowSpecies() {
        QFETCH(QString, button);
        QFETCH(int, kind);
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // Moves away from mode 0 first; otherwise the return to mode 0 checked at the end would
        // prove nothing.
        form.displayOptions()->SelectMode(2);
        form.StartStop();
        // Declared outside the block because they are compared after it. The block's end releases
        // the outer hold before the session is stopped.
        uint32_t before = 0;
        uint32_t after = 0;
        {
            // The flip takes its own hold of the running worker; this outer
            // one only keeps biot 0 from living on between the two reads.
            const Session::Held still = Hold(form);
            before = still.world().GenomeOf(0)[1];
            Button(*form.options(), qPrintable(button)).click();
            after = still.world().GenomeOf(0)[1];
        }
        // The flip must leave a running session running.
        QVERIFY(form.session().Running());
        form.StartStop();
        // Word 1 of the genome carries the colour. The expected value comes from applying the same
        // flip to the word read before the click, so the test needs no fixed colours.
        QCOMPARE(after, FlipColourWord(before, kind));
        QCOMPARE(Control<RadioGroup>(*form.displayOptions(), "Display2RadioGroup").ItemIndex(), 0);
        QCOMPARE(form.session().display().DisplayMode, 0);
    }

    void darkAndResetColours() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        Button(*form.options(), "DarkButton").click();
        QCOMPARE(Control<RadioGroup>(*form.displayOptions(), "Display2RadioGroup").ItemIndex(), 0);
        form.options()->SetNotesText("before");
        Button(*form.options(), "RSCButton").click();
        // The reset adds its line after the existing notes, parted by "\r\n". The time at the end
        // is left out by comparing just the beginning.
        QVERIFY(form.options()->NotesText().startsWith("before\r\nSpecies Colours Reset at T "));
    }

    void reinitializeKeepsTheChosenMode() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        OptionsDialog& c = *form.options();
        const Session::Held held = Hold(form);  // the worker is stopped: the hold changes nothing
        World& w = held.world();
        const int32_t restGain = w.P.RestGain;
        // Moves the parameter and the clock off their starting values, so that the reset is
        // visible in both: the gain must return to restGain and the clock to 0.
        w.P.RestGain = restGain + 5;
        w.Clock = 77;
        c.SetNotesText("old notes");
        Group(c, "InitRadioGroup").SetItemIndex(InitRandom50);
        Button(c, "RandButton").click();
        QCOMPARE(w.P.RestGain, restGain);
        QCOMPARE(w.Clock, 0);
        QCOMPARE(Group(c, "InitRadioGroup").ItemIndex(), int(InitRandom50));
        QCOMPARE(form.Status(1), QString("T 0"));
        // Starting afresh also empties the notes set above.
        QCOMPARE(c.NotesText(), QString());
        // "All Same as Selected" keeps every parameter.
        w.P.RestGain = restGain + 5;
        // The counterpart of the first half: the raised gain must survive this mode, and biot 0
        // must carry the selected genome, checked by its word 2.
        Group(c, "InitRadioGroup").SetItemIndex(InitAllSameSelected);
        Button(c, "RandButton").click();
        QCOMPARE(w.P.RestGain, restGain + 5);
        QCOMPARE(w.GenomeOf(0)[2], form.session().view().SelectedGenome[2]);
    }

    void goStartsAndCloses() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // Runs the session first, so that the speed button has something to stop; the Go button
        // then reverses both effects, starting the session and hiding the dialog.
        form.StartStop();
        Control<QToolButton>(form, "ConfigSpeedButton").click();
        QVERIFY(!form.session().Running());
        QVERIFY(form.options()->isVisible());
        Button(*form.options(), "GoButton").click();
        QVERIFY(form.session().Running());
        QVERIFY(!form.options()->isVisible());
    }

    void saveAndNameSaves() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // Queued before the click, because the file name is asked for while the click is being
        // handled.
        desk.Answers << desk.Path("named.qvf");
        Button(*form.options(), "ISaveButton").click();
        QVERIFY(QFile::exists(desk.Path("named.qvf")));
        QCOMPARE(desk.Requests.last().Title, QString("Save Surface"));
    }

    void continueAndAutoSaveSettings() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        OptionsDialog& c = *form.options();
        const QTimer& autoSave = TimerOf(form, "SaveTimer");
        CheckBox(c, "RerunLastCheckBox").setChecked(true);
        // Both sides are made int because QCOMPARE wants operands of the same type.
        QCOMPARE(int(form.session().view().Settings.ContinueLast), 1);
        CheckBox(c, "RerunLastCheckBox").setChecked(false);
        QCOMPARE(int(form.session().view().Settings.ContinueLast), 0);
        CheckBox(c, "AutoSaveCheckBox").setChecked(false);
        QVERIFY(!form.session().AutoSaveOn());
        CheckBox(c, "AutoSaveCheckBox").setChecked(true);
        QVERIFY(form.session().AutoSaveOn());
        ArrowSpinBox& minutes = SpinBox(c, "AutoSaveUpDown");
        minutes.setValue(25);  // typed: no effect yet
        // Still the ten minutes of the start, since 25 was set but not applied; the step that
        // follows moves from 25 and applies 26.
        QVERIFY(autoSave.intervalAsDuration() == std::chrono::minutes(10));
        minutes.stepBy(1);
        QVERIFY(autoSave.intervalAsDuration() == std::chrono::minutes(26));
        // One step below the maximum, so the step lands on 30000 minutes. That is 1,800,000,000
        // ms, which still fits a 32-bit int, whose largest value is 2,147,483,647.
        minutes.setValue(29999);
        minutes.stepBy(1);
        QVERIFY(autoSave.intervalAsDuration() == std::chrono::minutes(30000));
        QVERIFY(autoSave.isActive());
    }

    void notesHoldAtMost512Characters() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        // 600 characters go in, past the limit, and the notes read back must be cut to 512.
        Control<QPlainTextEdit>(*form.options(), "Memo1").setPlainText(QString(600, 'n'));
        QCOMPARE(form.options()->NotesText().size(), 512);
    }
};

// QTEST_MAIN supplies main and runs the private slots. The test class is defined in a .cpp, so its
// moc output has to be included below, after the class.
QTEST_MAIN(OptionsTest)
#include "tst_options.moc"
