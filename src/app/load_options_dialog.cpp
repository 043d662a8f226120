#include "app/load_options_dialog.h"

#include <QPushButton>
#include <algorithm>

#include "app/app_seams.h"
#include "app/options_dialog.h"
#include "app/main_window.h"
#include "app/text_fit.h"
#include "app/window_placement.h"
#include "store/messages.h"
#include "store/surface_file.h"

namespace qv::app {

LoadOptionsDialog::LoadOptionsDialog(MainWindow& main) : QDialog(&main), main_(main) {
    setObjectName("LoadForm");
    setWindowTitle("Load Options");
    setFixedSize(156, 172);
    KeepOnScreen(this);
    LoadModeRadioGroup = new RadioGroup("Select Load Mode", {"Load Entire", "Mix Half", "Mix Quarter"}, 1, this);
    LoadModeRadioGroup->setObjectName("LoadModeRadioGroup");
    LoadModeRadioGroup->setGeometry(8, 8, 140, 96);
    LoadModeRadioGroup->SetItemIndex(0);
    LoadButton = new QPushButton("Select File", this);
    LoadButton->setObjectName("LoadButton");
    LoadButton->setGeometry(8, 112, 140, 25);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(8, 140, 140, 25);
    // As wide as the title needs, the controls centred in the extra width.
    const int width = std::max(this->width(), WidthForTitle(*this));
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x() + (width - this->width()) / 2, child->y());
    setFixedSize(width, height());
    connect(LoadButton, &QPushButton::clicked, this, [this] { LoadButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

int LoadOptionsDialog::LoadMode() const { return LoadModeRadioGroup->ItemIndex(); }

void LoadOptionsDialog::LoadButtonClick() {
    const int mode = LoadMode();
    const bool mix = mode == LoadMixHalf || mode == LoadMixQuarter;
    const bool quarter = mode == LoadMixQuarter;
    FileDialogRequest request{"Load Surface", SurfaceFileFilter, "QVF", SurfaceDialogStart(main_.LoadDialogFileName),
                              false};
    const std::string path = ChooseFile(this, request).toStdString();
    if (!path.empty()) {
        // This window does not hold the simulation off while it is open:
        // a simulation started meanwhile is stopped before the file is read.
        main_.StopIfRunning();
        // The names change only once the file is taken: a refused one
        // leaves the status bar and every name as they were.
        if (mix) {
            {
                MainWindow::WorkerHold hold(main_);
                const StoreResult pan = CommitPan(main_.world(), main_.view());
                if (pan.HasMessage()) ShowMessage(this, QString::fromStdString(pan.Message));
            }
            if (main_.MixFile(path, quarter)) {
                main_.LoadDialogFileName = path;
                main_.MixFileName = path;
            }
        } else {
            main_.LoadEntire(path);
        }
    }
    close();
}

void LoadOptionsDialog::CancelButtonClick() { close(); }

}  // namespace qv::app
