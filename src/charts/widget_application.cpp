#include "charts/widget_application.h"

#include <QApplication>

#include "render/gui_application.h"

namespace qv::charts {

void EnsureWidgetApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    PrepareHeadlessPlatform();
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "quilvane";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

}  // namespace qv::charts
