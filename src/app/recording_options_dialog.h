#pragma once
// "Recording Options...": how the Record command paces its frames, how
// fast the video plays and where it goes.
#include <QDialog>

#include "app/recording_options.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace qv::app {

class RecordingOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RecordingOptionsDialog(QWidget* parent);

    void Show(const RecordingOptions& o);
    RecordingOptions Chosen() const;

private:
    void ChooseTarget();

    QRadioButton* perRedraw_ = nullptr;
    QRadioButton* perSteps_ = nullptr;
    QSpinBox* everySteps_ = nullptr;
    QSpinBox* fps_ = nullptr;
    QLineEdit* target_ = nullptr;
};

// Shows the dialog on the options kept and keeps what the user accepts.
void EditRecordingOptions(QWidget* parent);

}  // namespace qv::app
