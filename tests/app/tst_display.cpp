// The display options window and selecting a biot on the surface image.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "app/options_dialog.h"
#include "app/display_options_window.h"
#include "app/widgets.h"
#include "app_fixture.h"
#include "render/qt_colour.h"
#include "sim/parameters.h"
#include "store/config_file.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

class DisplayTest : public QObject {
    Q_OBJECT
private slots:
    void windowLayout() {
        Desk desk;
        DisplayOptionsWindow& d = *desk.StartedWithConfig().DispForm;
        QCOMPARE(d.windowTitle(), QString(" Display Options"));
        // At least the drawn width; wider where the font needs it.
        QVERIFY(d.width() >= 161);
        QCOMPARE(d.height(), 337);
        QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(d.Display2RadioGroup->Count(), 13);
        QCOMPARE(d.Display2RadioGroup->Button(11)->text(), QString("Biots"));
        QCOMPARE(d.Key2Image->size(), QSize(81, 293));
        QCOMPARE(d.ScreenH2UpDown->geometry(), QRect(10, 283, 29, 19));
        QVERIFY(!d.Mask2Panel->isVisibleTo(&d));
        QVERIFY(!d.isVisible());
    }

    void displayButtonShowsTheKey() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.DisplaySpeedButtonClick();
        QVERIFY(form.display().KeyShown);
        QVERIFY(form.DispForm->isVisible());
        QCOMPARE(form.DispForm->DMode2Label->text(), QString("Species"));
        form.DispForm->Display2RadioGroup->Button(1)->click();
        QCOMPARE(form.display().DisplayMode, 1);
        QCOMPARE(form.DispForm->DMode2Label->text(), QString("Events"));
        form.DispForm->close();
        QVERIFY(!form.display().KeyShown);
        form.DispForm->DMode2Label->setText("");
        form.DisplaySpeedButtonClick();
        QCOMPARE(form.DispForm->DMode2Label->text(), QString("Events"));
    }

    void speciesSwitchesTheMaskOff() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.DispForm;
        d.Display2RadioGroup->Button(2)->click();
        d.Mask2CheckBox->setChecked(true);
        QVERIFY(form.display().MaskOn);
        QVERIFY(d.Mask2Panel->isVisibleTo(&d));
        d.Display2RadioGroup->Button(3)->click();  // any other mode keeps it
        QVERIFY(form.display().MaskOn);
        d.Display2RadioGroup->Button(0)->click();
        QVERIFY(!form.display().MaskOn);
        QVERIFY(!d.Mask2CheckBox->isChecked());
        QVERIFY(!d.Mask2Panel->isVisibleTo(&d));
    }

    void maskSwatchTogglesTheMask() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.DispForm;
        d.Display2RadioGroup->Button(2)->click();
        d.Mask2CheckBox->setChecked(true);
        QCOMPARE(d.Mask2Panel->Colour(), ToQColor(form.display().MaskColour));
        QTest::mouseClick(d.Mask2Panel, Qt::LeftButton);
        QVERIFY(!d.Mask2CheckBox->isChecked());
        QVERIFY(!form.display().MaskOn);
        QVERIFY(!d.Mask2Panel->isVisibleTo(&d));
        d.Mask2CheckBox->setChecked(true);
        // Masked cells are painted black: the picture changes.
        const QImage masked = form.SurfaceBitmap().copy();
        d.Mask2CheckBox->setChecked(false);
        QVERIFY(form.SurfaceBitmap() != masked);
    }

    void panArrowsShiftThePicture() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.DispForm;
        const QImage before = form.SurfaceBitmap().copy();
        d.ScreenH2UpDown->findChild<QToolButton*>("higher")->click();
        QCOMPARE(form.view().PanColumns, 173);
        // The picture moved 4 cells (16 pixels) to the left.
        QCOMPARE(form.SurfaceBitmap().copy(0, 0, 692, 452), before.copy(16, 0, 692, 452));
        d.ScreenV2UpDown->Step(-1);
        QCOMPARE(form.view().PanRows, 109);
        d.ScreenV2UpDown->Step(1);
        d.ScreenV2UpDown->Step(1);
        QCOMPARE(form.view().PanRows, 4);
        QCOMPARE(form.SurfaceBitmap().copy(0, 16, 692, 436), before.copy(16, 0, 692, 436));
    }

    void animateSetsTheTimer() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.ConfigForm->DispTimerIntervalUpDown->setValue(2);
        form.DispForm->DFastCheckBox->setChecked(true);
        QCOMPARE(form.DispTimer->interval(), 200);
        QCOMPARE(int(form.view().Settings.Animate), 1);
        form.DispForm->DFastCheckBox->setChecked(false);
        QCOMPARE(form.DispTimer->interval(), 2000);
        QCOMPARE(int(form.view().Settings.Animate), 0);
    }

    void selectingABiotUnderPan() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        World& w = form.world();
        SurfaceView& v = form.view();
        form.DispForm->Display2RadioGroup->Button(2)->click();
        v.PanColumns = 3;
        v.PanRows = 0;
        const int32_t slot = w.SlotAt(w.Columns - 3, 0);
        w.GenomeOf(slot)[1] = 0x123456;
        w.GenomeOf(slot)[7] = 0xCAFE;
        QTest::mouseClick(form.SurfaceImage, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(v.SelectedGenome[1], 0x123456u);
        QCOMPARE(v.SelectedGenome[7], 0xCAFEu);
        QCOMPARE(form.display().MaskColour, 0x123456u);
        QVERIFY(form.DispForm->Mask2CheckBox->isChecked());
        QVERIFY(form.display().MaskOn);
        QVERIFY(form.DispForm->Mask2Panel->isVisibleTo(form.DispForm));
        // In "Related" a selection leaves the mask as it was.
        form.DispForm->Mask2CheckBox->setChecked(false);
        form.DispForm->Display2RadioGroup->Button(7)->click();
        QTest::mouseClick(form.SurfaceImage, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(!form.DispForm->Mask2CheckBox->isChecked());
        QVERIFY(!form.display().MaskOn);
    }

    void biotsModeDrawsTheGenomePanel() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        form.DispForm->Display2RadioGroup->Button(11)->click();
        const QImage& image = form.SurfaceBitmap();
        // The first box of row 0 is yellow or red, never a surface colour.
        const QRgb box = image.pixel(250, 8);
        QVERIFY(box == qRgb(255, 255, 0) || box == qRgb(255, 0, 0));
    }
};

QTEST_MAIN(DisplayTest)
#include "tst_display.moc"
