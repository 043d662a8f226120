#pragma once
// Painting text needs a QGuiApplication for its fonts. Headless callers
// (quilvane-cli, the tests) get one on the offscreen platform.
namespace qv {

// Creates a QGuiApplication if none exists, on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. It lives until the program ends.
void EnsureGuiApplication();

// What EnsureGuiApplication does before it creates the application: the
// offscreen platform unless QT_QPA_PLATFORM names one, and Qt's note about
// the missing session folder kept quiet. For callers that need another
// kind of application (Qt Widgets).
void PrepareHeadlessPlatform();

}  // namespace qv
