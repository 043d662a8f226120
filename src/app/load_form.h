#pragma once
// The load options window "Load Options": load a surface whole, or mix
// half or a quarter of another surface into the present one.
#include <QDialog>

class QPushButton;

namespace qv::app {

class RadioGroup;
class TSurForm;

enum LoadModes : int { LoadEntire = 0, LoadMixHalf = 1, LoadMixQuarter = 2 };

class TLoadForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoadForm(TSurForm& main);

    int LoadMode() const;
    void LoadButtonClick();
    void CancelButtonClick();

    RadioGroup* LoadModeRadioGroup = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    TSurForm& main_;
};

}  // namespace qv::app
