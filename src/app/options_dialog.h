#pragma once
// The options dialog "Surface Options": display options, species colour
// commands, biot size, display timer, initialisation and resize, continue
// and auto-save, and the notes stored with the surface.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qv::app {

class ArrowSpinBox;
class MainWindow;

// A radio group: a captioned box of exclusive buttons with an item index.
class RadioGroup;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(MainWindow& main);

    // The notes memo holds at most this many characters.
    static constexpr int NotesLimit = 512;

    void ApplyDisplayInterval();
    void DispTimerIntervalEditKeyPress(int key);
    void ColorModeRadioGroupClick();
    void MMCheckBoxClick();
    bool ResizeUpDownChangingEx(int proposed) const;
    void DeadVisibleCheckBoxClick();
    void LifespanComboBoxChange(int index);
    void DispFlagRadioGroupClick();
    void FlipButtonClick(int kind);
    void DarkButtonClick();
    void RSCButtonClick();
    void RandButtonClick();
    void GoButtonClick();
    void ISaveButtonClick();
    void RerunLastCheckBoxClick();
    void AutoSaveCheckBoxClick();
    void AutoSaveUpDownClick();

    int InitMode() const;
    void SetInitMode(int mode);
    int ColourMode() const;
    int ExtraOption() const;
    bool SameSeedOnRun() const;
    QString NotesText() const;
    void SetNotesText(const QString& text);
    void AppendNotes(const QString& text);

    QTabWidget* PageControl1 = nullptr;
    QPushButton* GoButton = nullptr;
    RadioGroup* ColorModeRadioGroup = nullptr;
    QCheckBox* MMCheckBox = nullptr;
    QCheckBox* DeadVisibleCheckBox = nullptr;
    ArrowSpinBox* DispTimerIntervalUpDown = nullptr;
    QLabel* DTUnitLabel = nullptr;
    QComboBox* LifespanComboBox = nullptr;
    ArrowSpinBox* ResizeUpDown = nullptr;
    QPushButton* ResizeBiotsButton = nullptr;
    RadioGroup* DispFlagRadioGroup = nullptr;
    RadioGroup* InitRadioGroup = nullptr;
    QPushButton* RandButton = nullptr;
    QPushButton* ISaveButton = nullptr;
    QComboBox* ResizeComboBox = nullptr;
    QPushButton* ResizeButton = nullptr;
    QCheckBox* RerunLastCheckBox = nullptr;
    QCheckBox* AutoSaveCheckBox = nullptr;
    ArrowSpinBox* AutoSaveUpDown = nullptr;
    QPushButton* RSCButton = nullptr;
    QCheckBox* RSeedCheckBox = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

private:
    QWidget* BuildDisplayTab();
    QWidget* BuildInitialisationTab();
    QWidget* BuildNotesTab();
    QGroupBox* BuildFlipGroup();
    void LimitNotes();

    MainWindow& main_;
};

class RadioGroup : public QWidget {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);
    int ItemIndex() const;
    // Selecting from code emits clicked only when the selection changes.
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;
    int Count() const;
    // Tight margins for a narrow group.
    void SetCompact();
signals:
    void clicked();
private:
    QButtonGroup* group_;
    QGridLayout* grid_ = nullptr;
};

}  // namespace qv::app
