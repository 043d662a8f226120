#pragma once
// Painting text needs a QGuiApplication for its fonts. Headless callers
// (quilvane-cli, the tests) get one on the offscreen platform.
namespace qv {

// Creates a QGuiApplication if none exists, on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. It lives until the program ends.
void EnsureGuiApplication();

}  // namespace qv
