#include "app/busy_scope.h"

#include <QApplication>
#include <QCursor>

#include "app/main_window.h"
#include "app/widgets.h"

namespace qv::app {

BusyScope::BusyScope(MainWindow& form, const QString& doing)
    : form_(form), doing_(doing), before_(form.Status(0)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    form_.SetStatus(0, doing_);
    // A repaint, not an update: nothing else is painted until the work ends.
    form_.StatusBar1->repaint();
}

BusyScope::~BusyScope() {
    QApplication::restoreOverrideCursor();
    // Work that says nothing afterwards leaves the panel as it found it.
    if (form_.Status(0) == doing_) form_.SetStatus(0, before_);
}

}  // namespace qv::app
