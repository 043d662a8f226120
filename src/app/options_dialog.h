#pragma once
// The options dialog "Surface Options": display options, species colour
// commands, biot size, display timer, initialisation and resize, continue
// and auto-save, and the notes stored with the surface.
//
// It changes the display settings and, under a hold, the surface through
// the session; what only the main window can do (run, initialise, save,
// resize, redraw) it asks for with its signals.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QTabWidget;

namespace qv::app {

class ArrowSpinBox;
class RadioGroup;
class Session;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(QWidget* parent, Session& session);

    // The notes memo holds at most this many characters.
    static constexpr int NotesLimit = 512;

    // The display interval shown becomes the stored one.
    void ApplyDisplayInterval();

    // --- the choices shown
    int InitMode() const;
    void SetInitMode(int mode);
    int ColourMode() const;
    int ExtraOption() const;
    bool SameSeedOnRun() const;
    bool MaskAliensInly() const;
    int DisplayIntervalChosen() const;

    // --- the settings the session holds, shown
    // The biot size, the display interval, continuing and the lifespan.
    void ShowSettings();
    void ShowBiotSize(int size);
    void ShowResizePreset(int item);

    // The notes as the surface file holds them, lines ended by CR LF.
    QString NotesText() const;
    void SetNotesText(const QString& text);

signals:
    void startStopRequested();
    void reinitialiseRequested(int mode);
    void saveRequested();
    void resizeRequested(int preset);
    void resizeBiotsRequested(int size);
    // The picture shows a changed display setting at the next redraw.
    void redrawWanted();
    // The species' colours were rewritten: the Species display shows them.
    void speciesColoursChanged();
    void displayIntervalChanged();

private:
    QWidget* BuildDisplayTab();
    QWidget* BuildInitialisationTab();
    QWidget* BuildNotesTab();
    QGroupBox* BuildFlipGroup();
    void LimitNotes();
    void StoreNotes();

    void onColourModeClicked();
    void onMaskAliensToggled();
    bool BiotSizeFitsScreen(int proposed) const;
    void onLifespanChosen(int index);
    void onExtraOptionClicked();
    void onFlipClicked(int kind);
    void onDarkClicked();
    void onResetColoursClicked();
    void onGoClicked();

    Session& session_;
    QTabWidget* tabs_ = nullptr;
    RadioGroup* colourMode_ = nullptr;
    QCheckBox* maskAliensInly_ = nullptr;
    QCheckBox* deadVisible_ = nullptr;
    ArrowSpinBox* displayInterval_ = nullptr;
    QComboBox* lifespan_ = nullptr;
    ArrowSpinBox* biotSize_ = nullptr;
    RadioGroup* extraOption_ = nullptr;
    RadioGroup* initMode_ = nullptr;
    QComboBox* resizePreset_ = nullptr;
    QCheckBox* continueLast_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    ArrowSpinBox* autoSaveMinutes_ = nullptr;
    QCheckBox* sameSeed_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

}  // namespace qv::app
