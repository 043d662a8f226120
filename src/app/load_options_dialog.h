#pragma once
// The load options window "Load Options": load a surface whole, or mix
// half or a quarter of another surface into the present one.
#include <QDialog>

class QPushButton;

namespace qv::app {

class RadioGroup;
class MainWindow;

enum LoadModes : int { LoadEntire = 0, LoadMixHalf = 1, LoadMixQuarter = 2 };

class LoadOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoadOptionsDialog(MainWindow& main);

    int LoadMode() const;
    void LoadButtonClick();
    void CancelButtonClick();

    RadioGroup* LoadModeRadioGroup = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    MainWindow& main_;
};

}  // namespace qv::app
