// quilvane: the desktop program.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/sur_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("quilvane");
    QApplication::setApplicationDisplayName("Quilvane Surface");
    try {
        qv::app::TSurForm form;
        form.FormCreate();
        form.show();
        const int code = QApplication::exec();
        form.FormDestroy();
        return code == 0 ? 0 : code;
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, "Quilvane Surface", error.what());
    }
    return 0;
}
