#pragma once
// The desktop program's own preferences, kept with QSettings: window
// positions, the full-screen state, the fitted view and the recent
// surfaces. Nothing here goes into the configuration file or a surface.
#include <QSettings>
#include <memory>

namespace qv::app {

std::unique_ptr<QSettings> OpenSettings();

// The keys, in one place.
inline constexpr const char* MainPositionKey = "windows/main";
inline constexpr const char* DisplayPositionKey = "windows/display";
inline constexpr const char* OptionsPositionKey = "windows/options";
inline constexpr const char* LoadPositionKey = "windows/load";
inline constexpr const char* FullScreenKey = "view/fullScreen";
inline constexpr const char* FitMaximisedKey = "view/fitMaximised";
inline constexpr const char* RecentSurfacesKey = "recent/surfaces";
inline constexpr const char* AwakeInFullScreenKey = "awake/inFullScreen";
inline constexpr const char* AwakeOnDesktopKey = "awake/onDesktop";
inline constexpr const char* AllCoresKey = "engine/allCores";

}  // namespace qv::app
