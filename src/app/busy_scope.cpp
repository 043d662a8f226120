#include "app/busy_scope.h"

#include <QApplication>
#include <QCursor>

#include "app/widgets.h"

namespace qv::app {

BusyScope::BusyScope(StatusStrip& status, const QString& doing)
    : status_(status), doing_(doing), before_(status.Text(0)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    status_.SetText(0, doing_);
    // A repaint, not an update: nothing else is painted until the work ends.
    status_.repaint();
}

BusyScope::~BusyScope() {
    QApplication::restoreOverrideCursor();
    // Work that says nothing afterwards leaves the panel as it found it.
    if (status_.Text(0) == doing_) status_.SetText(0, before_);
}

}  // namespace qv::app
