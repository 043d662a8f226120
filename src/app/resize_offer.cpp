/*
 * Looks for an open question by its object name among the window's children before making a new
 * one, and takes the answer from the finished signal, so the caller has the box at once.
 */
#include "app/resize_offer.h"

#include <QAction>
#include <QMessageBox>

#include "app/app_seams.h"
#include "app/main_window.h"
#include "app/shortcuts.h"

namespace qv::app {

QMessageBox* OfferResize(MainWindow& form) {
    if (auto* open = form.findChild<QMessageBox*>("ResizeOffer")) {
        open->raise();
        return open;
    }
    auto* question = new QMessageBox(QMessageBox::Question, ApplicationTitle, ResizeOfferText,
                                     QMessageBox::Yes | QMessageBox::No, &form);
    question->setObjectName("ResizeOffer");
    // Deletion on close lets a later offer find none and ask afresh.
    question->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(question, &QMessageBox::finished, &form, [&form](int answer) {
        if (answer == QMessageBox::Yes) form.keys()->Options->trigger();
    });
    question->open();
    return question;
}

}  // namespace qv::app
