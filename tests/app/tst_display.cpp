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

namespace {

// These four helpers look a control up by its object name and return a reference, so a test can
// click or read it without keeping a pointer. The names and types given here must match those the
// window gives its controls.
RadioGroup& Modes(DisplayOptionsWindow& d) { return Control<RadioGroup>(d, "Display2RadioGroup"); }
QCheckBox& Mask(DisplayOptionsWindow& d) { return Control<QCheckBox>(d, "Mask2CheckBox"); }
ClickPanel& MaskSwatch(DisplayOptionsWindow& d) { return Control<ClickPanel>(d, "Mask2Panel"); }
QLabel& KeyTitle(DisplayOptionsWindow& d) { return Control<QLabel>(d, "DMode2Label"); }

}  // namespace

// Every test builds its own Desk and main window, so no display mode, pan or mask carries over to
// the next. The settings are held as references into the session, which is why a test can click a
// control and then read the same variable again for the new value.
class DisplayTest : public QObject {
    Q_OBJECT
private slots:
    // Button numbers count from 0, so the 13 modes are 0 to 12 and "Biots" is the last but one.
    void windowLayout() {
        Desk desk;
        DisplayOptionsWindow& d = *desk.StartedWithConfig().displayOptions();
        QCOMPARE(d.windowTitle(), QString(" Display Options"));
        // At least the drawn width; wider where the font needs it.
        QVERIFY(d.width() >= 161);
        QCOMPARE(d.height(), 337);
        QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Modes(d).Count(), 13);
        QCOMPARE(Modes(d).Button(11)->text(), QString("Biots"));
        QCOMPARE(Control(d, "Key2Image").size(), QSize(81, 293));
        QCOMPARE(Control(d, "ScreenH2UpDown").geometry(), QRect(10, 283, 29, 19));
        // The window itself is still hidden here, so isVisible() would be false for any child;
        // isVisibleTo(&d) asks whether the swatch would show once the window does.
        QVERIFY(!MaskSwatch(d).isVisibleTo(&d));
        QVERIFY(!d.isVisible());
    }

    void displayButtonShowsTheKey() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.displayOptions();
        const DisplaySettings& s = form.session().display();
        QToolButton& display = Control<QToolButton>(form, "DisplaySpeedButton");
        display.click();
        QVERIFY(s.KeyShown);
        QVERIFY(d.isVisible());
        QCOMPARE(KeyTitle(d).text(), QString("Species"));
        Modes(d).Button(1)->click();
        QCOMPARE(s.DisplayMode, 1);
        QCOMPARE(KeyTitle(d).text(), QString("Events"));
        d.close();
        QVERIFY(!s.KeyShown);
        // Blanking the title by hand proves that opening the window writes it afresh from the
        // current mode, rather than leaving the old text standing.
        KeyTitle(d).setText("");
        display.click();
        QCOMPARE(KeyTitle(d).text(), QString("Events"));
    }

    void speciesSwitchesTheMaskOff() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.displayOptions();
        const DisplaySettings& s = form.session().display();
        // Choosing mode 0 is what clears the mask, so the test first moves to another mode and
        // switches the mask on there.
        Modes(d).Button(2)->click();
        Mask(d).setChecked(true);
        QVERIFY(s.MaskOn);
        QVERIFY(MaskSwatch(d).isVisibleTo(&d));
        Modes(d).Button(3)->click();  // any other mode keeps it
        QVERIFY(s.MaskOn);
        Modes(d).Button(0)->click();
        QVERIFY(!s.MaskOn);
        QVERIFY(!Mask(d).isChecked());
        QVERIFY(!MaskSwatch(d).isVisibleTo(&d));
    }

    void maskSwatchTogglesTheMask() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.displayOptions();
        const DisplaySettings& s = form.session().display();
        Modes(d).Button(2)->click();
        Mask(d).setChecked(true);
        QCOMPARE(MaskSwatch(d).Colour(), ToQColor(s.MaskColour));
        QTest::mouseClick(&MaskSwatch(d), Qt::LeftButton);
        QVERIFY(!Mask(d).isChecked());
        QVERIFY(!s.MaskOn);
        QVERIFY(!MaskSwatch(d).isVisibleTo(&d));
        Mask(d).setChecked(true);
        // Masked cells are painted black: the picture changes.
        const QImage masked = form.Picture().copy();
        // The masked picture was taken with copy(), which has pixels of its own, so the redraw
        // this line causes cannot alter the picture it is compared with.
        Mask(d).setChecked(false);
        QVERIFY(form.Picture() != masked);
    }

    void panArrowsShiftThePicture() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.displayOptions();
        const SurfaceView& v = form.session().view();
        const QImage before = form.Picture().copy();
        Control<QToolButton>(Control(d, "ScreenH2UpDown"), "higher").click();
        // The pan wraps within the surface: from 0, one click takes off 4 columns, and 0 - 4 in
        // 177 columns is 173. The picture is 708 pixels wide (177 x 4), so 692 of them remain to
        // compare after a shift of 16.
        QCOMPARE(v.PanColumns, 173);
        // The picture moved 4 cells (16 pixels) to the left.
        QCOMPARE(form.Picture().copy(0, 0, 692, 452), before.copy(16, 0, 692, 452));
        UpDown& rows = Control<UpDown>(d, "ScreenV2UpDown");
        rows.Step(-1);
        QCOMPARE(v.PanRows, 109);
        rows.Step(1);
        rows.Step(1);
        // Down from 0 gives 113 - 4 = 109; the two steps up then go through 113, which is 0 again,
        // to 4. Four rows of pan move the picture 16 pixels down, which leaves 452 - 16 = 436 to
        // compare, while the columns keep their earlier shift to the left.
        QCOMPARE(v.PanRows, 4);
        QCOMPARE(form.Picture().copy(0, 16, 692, 436), before.copy(16, 0, 692, 436));
    }

    void animateSetsTheTimer() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        Control<ArrowSpinBox>(*form.options(), "DispTimerIntervalUpDown").setValue(2);
        QCheckBox& animate = Control<QCheckBox>(*form.displayOptions(), "DFastCheckBox");
        const QTimer& display = TimerOf(form, "DispTimer");
        animate.setChecked(true);
        // The box holds seconds and the timer milliseconds: 2 gives 2000 when Animate is off, and
        // switching it on shortens the interval to 200.
        QCOMPARE(display.interval(), 200);
        QCOMPARE(int(form.session().view().Settings.Animate), 1);
        animate.setChecked(false);
        QCOMPARE(display.interval(), 2000);
        QCOMPARE(int(form.session().view().Settings.Animate), 0);
    }

    void selectingABiotUnderPan() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        DisplayOptionsWindow& d = *form.displayOptions();
        const DisplaySettings& s = form.session().display();
        SurfaceView& v = form.session().view();
        QWidget& picture = Control(form, "SurfaceImage");
        Modes(d).Button(2)->click();
        v.PanColumns = 3;
        v.PanRows = 0;
        {
            const Session::Held held = Hold(form);
            World& w = held.world();
            // With a pan of 3 the left edge of the picture shows column 0 - 3, wrapped to 177 - 3
            // = 174, so the biot marked here is the one under the picture's top left cell.
            const int32_t slot = w.SlotAt(w.Columns - 3, 0);
            w.GenomeOf(slot)[1] = 0x123456;
            // Word 1 is the colour the mask takes; a second word is marked so that a selection
            // copying only the colour would fail.
            w.GenomeOf(slot)[7] = 0xCAFE;
        }
        // Pixel (1, 1) lies in the cell at column 0, row 0, as a cell is 4 pixels wide. The hold
        // has ended with its block, before the click reaches the window.
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(v.SelectedGenome[1], 0x123456u);
        QCOMPARE(v.SelectedGenome[7], 0xCAFEu);
        QCOMPARE(s.MaskColour, 0x123456u);
        QVERIFY(Mask(d).isChecked());
        QVERIFY(s.MaskOn);
        QVERIFY(MaskSwatch(d).isVisibleTo(&d));
        // In "Related" a selection leaves the mask as it was.
        Mask(d).setChecked(false);
        Modes(d).Button(7)->click();
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(!Mask(d).isChecked());
        QVERIFY(!s.MaskOn);
    }

    void biotsModeDrawsTheGenomePanel() {
        Desk desk;
        MainWindow& form = desk.StartedWithConfig();
        Modes(*form.displayOptions()).Button(11)->click();
        const QImage& image = form.Picture();
        // The first box of row 0 is yellow or red, never a surface colour.
        const QRgb box = image.pixel(250, 8);
        QVERIFY(box == qRgb(255, 255, 0) || box == qRgb(255, 0, 0));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it; without
// that its meta-object has no definition and the program does not link.
QTEST_MAIN(DisplayTest)
#include "tst_display.moc"
