// Every handler of the options dialog "Surface Options".
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <chrono>
#include <cstdlib>

#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "render/colour_commands.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/worker.h"
#include "store/config_file.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    void designDefaults() {
        Desk desk;
        OptionsDialog& c = *desk.StartedWithConfig().ConfigForm;
        QCOMPARE(c.windowTitle(), QString("Surface Options"));
        QCOMPARE(c.size(), QSize(582, 314));
        QCOMPARE(c.GoButton->size(), QSize(81, 301));
        QCOMPARE(c.PageControl1->count(), 3);
        QCOMPARE(c.PageControl1->tabText(0), QString("Display"));
        QCOMPARE(c.PageControl1->tabText(1), QString("Initialisation"));
        QCOMPARE(c.PageControl1->tabText(2), QString("Notes"));
        QCOMPARE(c.ColorModeRadioGroup->ItemIndex(), 2);
        QCOMPARE(c.DispFlagRadioGroup->ItemIndex(), 0);
        QCOMPARE(c.DispFlagRadioGroup->Button(1)->text(), QString("SSF     "));
        QCOMPARE(c.InitRadioGroup->ItemIndex(), 0);
        QCOMPARE(c.LifespanComboBox->currentText(), QString("2000"));
        QCOMPARE(c.ResizeComboBox->count(), 20);
        QCOMPARE(c.ResizeComboBox->maxVisibleItems(), 11);
        QCOMPARE(c.ResizeComboBox->placeholderText(), QString("             177 x 113  4 Px"));
        QCOMPARE(c.AutoSaveUpDown->value(), 10);
        QCOMPARE(c.AutoSaveUpDown->maximum(), 30000);
        QCOMPARE(c.DispTimerIntervalUpDown->maximum(), 1000);
        QCOMPARE(c.ResizeUpDown->value(), 4);  // brought in line with the biot size
        QVERIFY(c.AutoSaveCheckBox->isChecked());
        QVERIFY(!c.RSeedCheckBox->isVisibleTo(&c));
        QCOMPARE(c.DTUnitLabel->text(), QString("Secs"));
    }

    void displayIntervalFollowsAnimate() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        OptionsDialog& c = *form.ConfigForm;
        c.DispTimerIntervalUpDown->setValue(5);
        c.DispTimerIntervalEditKeyPress('a');
        QCOMPARE(form.DispTimer->interval(), 2000);  // only Enter applies a typed value
        QTest::keyClick(c.DispTimerIntervalUpDown, Qt::Key_Return);
        QCOMPARE(form.DispTimer->interval(), 5000);
        form.DispForm->SetAnimateChecked(true);
        QCOMPARE(form.DispTimer->interval(), 500);
        form.DispForm->SetAnimateChecked(false);
        QCOMPARE(form.DispTimer->interval(), 5000);
        c.DispTimerIntervalUpDown->stepBy(1);
        QCOMPARE(form.view().Settings.DisplayInterval, 6);
        QCOMPARE(form.DispTimer->interval(), 6000);
        QCOMPARE(c.DTUnitLabel->text(), QString("Secs"));
    }

    void colourModeRebuildsThePalette() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        const auto colour = form.display().Colours.Palette;
        form.ConfigForm->ColorModeRadioGroup->Button(0)->click();
        QCOMPARE(form.display().ColourMode, 0);
        QVERIFY(form.display().Colours.Palette != colour);
        form.ConfigForm->ColorModeRadioGroup->Button(2)->click();
        QVERIFY(form.display().Colours.Palette == colour);
    }

    void maskAliensChoosesTheThreshold() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        World& w = form.world();
        form.ConfigForm->MMCheckBox->setChecked(true);
        QCOMPARE(form.view().MaskThreshold, w.P.FightLimitSq);
        form.ConfigForm->MMCheckBox->setChecked(false);
        QCOMPARE(form.view().MaskThreshold, w.P.SpeciesRadiusSq);
    }

    void biotSizeLimitFollowsTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("largest");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 5;
        QTest::newRow("1280 x 1024") << QSize(1280, 1024) << 7;
        QTest::newRow("640 x 480") << QSize(640, 480) << 3;
    }
    void biotSizeLimitFollowsTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(int, largest);
        Desk desk(screen);
        OptionsDialog& c = *desk.StartedWithConfig().ConfigForm;
        c.ResizeUpDown->setValue(1);
        for (int i = 0; i < 25; ++i) c.ResizeUpDown->stepBy(1);
        QCOMPARE(c.ResizeUpDown->value(), largest);
        QVERIFY(!c.ResizeUpDownChangingEx(largest + 1));
    }

    void resizeBiotsRefitsTheWindow() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.StartStopToggle();
        form.ConfigForm->ResizeUpDown->setValue(2);
        form.ConfigForm->ResizeBiotsButton->click();
        QVERIFY(!form.Running());
        QCOMPARE(form.world().BiotSize, 2);
        QCOMPARE(form.SurfaceBitmap().size(), QSize(354, 226));
        // The window closes round the smaller picture, which stays whole
        // and centred.
        QCOMPARE(QSize(form.OuterWidth(), form.OuterHeight()), QSize(366, 308));
        QCOMPARE(form.SurfaceImage->size(), QSize(354, 226));
        const QRect picture = form.SurfaceImage->geometry();
        QVERIFY(form.ImagePanel->rect().contains(picture));
        QVERIFY(std::abs(picture.left() - (form.ImagePanel->width() - 1 - picture.right())) <= 1);
        QVERIFY(std::abs(picture.top() - (form.ImagePanel->height() - 1 - picture.bottom())) <= 1);
        QCOMPARE(form.Status(3), QString(" 177 x 113  P2"));
        QVERIFY(form.DispTimer->isActive());
    }

    void deadVisibleAndLifespan() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.ConfigForm->DeadVisibleCheckBox->setChecked(true);
        QVERIFY(form.display().DeadVisible);
        form.ConfigForm->DeadVisibleCheckBox->setChecked(false);
        QVERIFY(!form.display().DeadVisible);
        QComboBox* list = form.ConfigForm->LifespanComboBox;
        list->setCurrentIndex(12);
        emit list->activated(12);
        QCOMPARE(form.view().DisplayLifespan, 100000);
        list->setEditText("300");
        form.ConfigForm->LifespanComboBoxChange(-1);
        QCOMPARE(form.view().DisplayLifespan, 100000);
    }

    void extraOptionRedrawsOnlyInExtra() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.SetStatus(1, "x");
        form.ConfigForm->DispFlagRadioGroup->Button(3)->click();
        QCOMPARE(form.display().ExtraOption, 3);
        QCOMPARE(form.Status(1), QString("x"));
        form.DispForm->SelectMode(12);
        form.SetStatus(1, "x");
        form.ConfigForm->DispFlagRadioGroup->Button(7)->click();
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
        form.DispForm->SelectMode(2);
        form.StartStopToggle();
        uint32_t before = 0;
        uint32_t after = 0;
        {
            // The flip takes its own hold of the running worker; this outer
            // one only keeps biot 0 from living on between the two reads.
            MainWindow::WorkerHold still(form);
            before = form.world().GenomeOf(0)[1];
            form.ConfigForm->findChild<QPushButton*>(button)->click();
            after = form.world().GenomeOf(0)[1];
        }
        QVERIFY(form.Running());
        form.StartStopToggle();
        QCOMPARE(after, FlipColourWord(before, kind));
        QCOMPARE(form.DispForm->Display2RadioGroup->ItemIndex(), 0);
        QCOMPARE(form.display().DisplayMode, 0);
    }

    void darkAndResetColours() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.ConfigForm->findChild<QPushButton*>("DarkButton")->click();
        QCOMPARE(form.DispForm->Display2RadioGroup->ItemIndex(), 0);
        form.ConfigForm->SetNotesText("before");
        form.ConfigForm->RSCButton->click();
        QVERIFY(form.ConfigForm->NotesText().startsWith("before\r\nSpecies Colours Reset at T "));
    }

    void reinitializeKeepsTheChosenMode() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        World& w = form.world();
        const int32_t restGain = w.P.RestGain;
        w.P.RestGain = restGain + 5;
        w.Clock = 77;
        form.ConfigForm->SetNotesText("old notes");
        form.ConfigForm->InitRadioGroup->SetItemIndex(InitRandom50);
        form.ConfigForm->RandButton->click();
        QCOMPARE(w.P.RestGain, restGain);
        QCOMPARE(w.Clock, 0);
        QCOMPARE(form.ConfigForm->InitRadioGroup->ItemIndex(), int(InitRandom50));
        QCOMPARE(form.Status(1), QString("T 0"));
        QCOMPARE(form.ConfigForm->NotesText(), QString());
        // "All Same as Selected" keeps every parameter.
        w.P.RestGain = restGain + 5;
        form.ConfigForm->InitRadioGroup->SetItemIndex(InitAllSameSelected);
        form.ConfigForm->RandButton->click();
        QCOMPARE(w.P.RestGain, restGain + 5);
        QCOMPARE(form.world().GenomeOf(0)[2], form.view().SelectedGenome[2]);
    }

    void goStartsAndCloses() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.StartStopToggle();
        form.ConfigSpeedButtonClick();
        QVERIFY(!form.Running());
        QVERIFY(form.ConfigForm->isVisible());
        form.ConfigForm->GoButton->click();
        QVERIFY(form.Running());
        QVERIFY(!form.ConfigForm->isVisible());
    }

    void saveAndNameSaves() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        desk.Answers << desk.Path("named.qvf");
        form.ConfigForm->ISaveButton->click();
        QVERIFY(QFile::exists(desk.Path("named.qvf")));
        QCOMPARE(desk.Requests.last().Title, QString("Save Surface"));
    }

    void continueAndAutoSaveSettings() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        OptionsDialog& c = *form.ConfigForm;
        c.RerunLastCheckBox->setChecked(true);
        QCOMPARE(int(form.view().Settings.ContinueLast), 1);
        c.RerunLastCheckBox->setChecked(false);
        QCOMPARE(int(form.view().Settings.ContinueLast), 0);
        c.AutoSaveCheckBox->setChecked(false);
        QVERIFY(!form.AutoSaveOn);
        c.AutoSaveCheckBox->setChecked(true);
        QVERIFY(form.AutoSaveOn);
        c.AutoSaveUpDown->setValue(25);  // typed: no effect yet
        QVERIFY(form.SaveTimer->intervalAsDuration() == std::chrono::minutes(10));
        c.AutoSaveUpDown->stepBy(1);
        QVERIFY(form.SaveTimer->intervalAsDuration() == std::chrono::minutes(26));
        c.AutoSaveUpDown->setValue(29999);
        c.AutoSaveUpDown->stepBy(1);
        QVERIFY(form.SaveTimer->intervalAsDuration() == std::chrono::minutes(30000));
        QVERIFY(form.SaveTimer->isActive());
    }

    void notesHoldAtMost512Characters() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.ConfigForm->Memo1->setPlainText(QString(600, 'n'));
        QCOMPARE(form.ConfigForm->NotesText().size(), 512);
    }
};

QTEST_MAIN(OptionsTest)
#include "tst_options.moc"
