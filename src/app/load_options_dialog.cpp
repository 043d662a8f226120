/*
 * Builds a small fixed-size window whose radio choice and file choice end in at most one signal,
 * so the loading or mixing itself is left to whatever is connected.
 */
#include "app/load_options_dialog.h"

#include <QPushButton>
#include <algorithm>

#include "app/app_seams.h"
#include "app/session.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "app/window_placement.h"

namespace qv::app {

LoadOptionsDialog::LoadOptionsDialog(QWidget* parent, Session& session) : QDialog(parent), session_(session) {
    setObjectName("LoadForm");
    setWindowTitle("Load Options");
    setWindowFlags(DialogBorderFlags);
    setFixedSize(156, 172);
    KeepOnScreen(this);
    // The order of these items must match LoadModes, because the click handler compares the item
    // index with those values.
    loadMode_ = new RadioGroup("Select Load Mode", {"Load Entire", "Mix Half", "Mix Quarter"}, 1, this);
    loadMode_->setObjectName("LoadModeRadioGroup");
    loadMode_->setGeometry(8, 8, 140, 96);
    loadMode_->SetItemIndex(0);
    auto* selectFile = new QPushButton("Select File", this);
    selectFile->setObjectName("LoadButton");
    selectFile->setGeometry(8, 112, 140, 25);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    cancel->setGeometry(8, 140, 140, 25);
    // As wide as the title needs, the controls centred in the extra width.
    const int width = std::max(this->width(), WidthForTitle(*this));
    // Only direct children move, since the radio buttons travel with their group. For a title
    // needing 200 pixels the shift is (200 - 156) / 2 = 22, so x goes from 8 to 30 with 30 left on
    // the right. This must precede the resize, after which the difference would be zero.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x() + (width - this->width()) / 2, child->y());
    setFixedSize(width, height());
    connect(selectFile, &QPushButton::clicked, this, &LoadOptionsDialog::onSelectFileClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

// The names change only once the file is taken: a refused one leaves the
// status bar and every name as they were.
void LoadOptionsDialog::onSelectFileClicked() {
    const int mode = loadMode_->ItemIndex();
    const FileDialogRequest request{"Load Surface", SurfaceFileFilter, "QVF",
                                    SurfaceDialogStart(session_.Files().LoadDialogFile), false};
    const QString path = ChooseFile(this, request);
    if (!path.isEmpty()) {
        // Any index other than the two mixes loads the surface whole.
        if (mode == LoadMixHalf || mode == LoadMixQuarter)
            emit mixRequested(path, mode == LoadMixQuarter);
        else
            emit loadRequested(path);
    }
    // Reached with an empty path too, so cancelling the file choice also closes this window, with
    // no signal sent.
    close();
}

}  // namespace qv::app
