#pragma once
// The small always-on-top window " Display Options": display mode, pan,
// mask, animation and the key of the present display.
//
// It changes the display settings through the session and asks the main
// window for a redraw with its signals.
#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QImage;
class QLabel;

namespace qv::app {

class ClickPanel;
class ImageView;
class RadioGroup;
class Session;
class UpDown;

class DisplayOptionsWindow : public QDialog {
    Q_OBJECT
public:
    // key is the main window's picture of the key, shown here.
    DisplayOptionsWindow(QWidget* parent, Session& session, const QImage* key);

    // The mode selected becomes the one displayed (the Species display
    // switches the mask off), and the picture is redrawn.
    void ApplySelectedMode();

    // Code-side changes that run the handlers when the state changes.
    void SelectMode(int mode);
    void SetMaskChecked(bool checked);
    bool MaskChecked() const;
    void SetAnimateChecked(bool checked);
    void ShowMaskSwatch(uint32_t colour);
    void SetMaskSwatchColour(uint32_t colour);  // leaves it shown or hidden
    void HideMaskSwatch();
    void ResetPanPositions();
    void SetKeyTitle(const QString& title);
    void RefreshKey();
    void EnableControls(bool on);

signals:
    void redrawWanted();
    // Animate was switched: the display interval counts tenths of a second
    // while it is on.
    void animateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape closes it like the close button

private:
    void FitToText();
    void onMaskToggled();
    void onPanColumns();
    void onPanRows();
    void onAnimateToggled(bool on);

    Session& session_;
    const QImage* keyPicture_;
    RadioGroup* modes_ = nullptr;
    QLabel* keyTitle_ = nullptr;
    QFrame* keyPanel_ = nullptr;
    ImageView* key_ = nullptr;
    QGroupBox* panGroup_ = nullptr;
    UpDown* panColumns_ = nullptr;
    UpDown* panRows_ = nullptr;
    QFrame* bottomPanel_ = nullptr;
    QCheckBox* animate_ = nullptr;
    QCheckBox* mask_ = nullptr;
    ClickPanel* maskSwatch_ = nullptr;
};

}  // namespace qv::app
