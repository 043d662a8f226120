/*
 * Tells Qt's one-dash words from short options such as -h and from --help by their first
 * characters.
 */
#include "app/qt_options.h"

#include <QRegularExpression>

namespace qv::app {

bool HasQtOption(const QStringList& arguments) {
    static const QRegularExpression qtOption("^-[a-z]{2,}");
    for (const QString& argument : arguments.mid(1))
        if (qtOption.match(argument).hasMatch()) return true;
    return false;
}

}  // namespace qv::app
