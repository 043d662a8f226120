#pragma once
// The programs read their command lines before the windowing system is
// reached, so that --help and --version answer without a display; Qt's
// own options (-platform, -display, -style ...) are taken away only by
// QApplication, so a line holding one is read again after it.
#include <QStringList>

namespace qv::app {

// Whether arguments (the program's name first) hold an option of Qt's
// own: one dash and a word.
bool HasQtOption(const QStringList& arguments);

}  // namespace qv::app
