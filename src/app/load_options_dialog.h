#pragma once
// The load options window "Load Options": load a surface whole, or mix
// half or a quarter of another surface into the present one. It asks for
// the file and hands it to the main window with its signals.
#include <QDialog>

namespace qv::app {

class RadioGroup;
class Session;

enum LoadModes : int { LoadEntire = 0, LoadMixHalf = 1, LoadMixQuarter = 2 };

class LoadOptionsDialog : public QDialog {
    Q_OBJECT
public:
    LoadOptionsDialog(QWidget* parent, Session& session);

signals:
    void loadRequested(const QString& path);
    void mixRequested(const QString& path, bool quarter);

private:
    void onSelectFileClicked();

    Session& session_;
    RadioGroup* loadMode_ = nullptr;
};

}  // namespace qv::app
