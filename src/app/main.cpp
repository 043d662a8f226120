// quilvane: the desktop program.
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <exception>

#include "app/app_seams.h"
#include "app/signal_bridge.h"
#include "app/sur_form.h"

namespace {

// The window icon: a few species side by side on the black surface, the
// same picture as the installed quilvane.svg.
QIcon SurfaceIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    const QColor colours[9] = {{0xc0, 0x30, 0x30}, {0x30, 0xa0, 0x40}, {0xc0, 0x30, 0x30},
                               {0x30, 0x50, 0xc0}, {0xe0, 0xc0, 0x20}, {0x30, 0xa0, 0x40},
                               {0x30, 0x50, 0xc0}, {0x30, 0x50, 0xc0}, {0xe0, 0xc0, 0x20}};
    for (int i = 0; i < 9; ++i) painter.fillRect(4 + 20 * (i % 3), 4 + 20 * (i / 3), 16, 16, colours[i]);
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("quilvane");
    // The application title names the message boxes; it is not set as
    // Qt's display name, which would be appended to every window caption.
    QApplication::setWindowIcon(SurfaceIcon());
    try {
        qv::app::TSurForm form;
        form.FormCreate();
        qv::app::CloseOnSignals(form);
        form.show();
        QApplication::exec();
        form.FormDestroy();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, qv::app::ApplicationTitle, error.what());
    }
    return 0;
}
