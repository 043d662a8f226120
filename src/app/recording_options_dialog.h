#pragma once
// "Recording Options...": how the Record command paces its frames, how
// fast the video plays and where it goes.
#include <QDialog>

#include "app/recording_options.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace qv::app {

class RecordingOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // redrawMilliseconds: the window's redraw interval, for the note on how
    // long a video paced by redraws plays (none when 0).
    explicit RecordingOptionsDialog(QWidget* parent, int redrawMilliseconds = 0);

    void Show(const RecordingOptions& o);
    RecordingOptions Chosen() const;

private:
    void ChooseTarget();
    void ShowPacingNote();

    QRadioButton* perRedraw_ = nullptr;
    QRadioButton* perSteps_ = nullptr;
    QSpinBox* everySteps_ = nullptr;
    QSpinBox* fps_ = nullptr;
    QLineEdit* target_ = nullptr;
    QLabel* pacingNote_ = nullptr;
    int redrawMilliseconds_ = 0;
};

// Shows the dialog on the options kept and keeps what the user accepts.
void EditRecordingOptions(QWidget* parent, int redrawMilliseconds);

}  // namespace qv::app
