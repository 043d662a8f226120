#pragma once
// The small always-on-top window " Display Options": display mode, pan,
// mask, animation and the key of the present display.
#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace qv::app {

class ClickPanel;
class ImageView;
class RadioGroup;
class MainWindow;
class UpDown;

class DisplayOptionsWindow : public QDialog {
    Q_OBJECT
public:
    explicit DisplayOptionsWindow(MainWindow& main);

    void Display2RadioGroupClick();
    void Mask2CheckBoxClick();
    void Mask2PanelClick();
    void ScreenH2UpDownClick();
    void ScreenV2UpDownClick();
    void DFastCheckBoxClick();
    void FormClose();

    // Code-side changes that run the click handlers when the state changes.
    void SelectMode(int mode);
    void SetMaskChecked(bool checked);
    void SetAnimateChecked(bool checked);
    void ShowMaskSwatch(uint32_t colour);
    void SetMaskSwatchColour(uint32_t colour);  // leaves it shown or hidden
    void HideMaskSwatch();
    void ResetPanPositions();
    void SetKeyTitle(const QString& title);
    void RefreshKey();
    void EnableControls(bool on);

    RadioGroup* Display2RadioGroup = nullptr;
    QLabel* DMode2Label = nullptr;
    QFrame* Key2Panel = nullptr;
    ImageView* Key2Image = nullptr;
    QGroupBox* PanGroupBox = nullptr;
    UpDown* ScreenH2UpDown = nullptr;
    UpDown* ScreenV2UpDown = nullptr;
    QFrame* BottomPanel = nullptr;
    QCheckBox* DFastCheckBox = nullptr;
    QCheckBox* Mask2CheckBox = nullptr;
    ClickPanel* Mask2Panel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override { FormClose(); }  // Escape closes it like the close button

private:
    void FitToText();

    MainWindow& main_;
};

}  // namespace qv::app
