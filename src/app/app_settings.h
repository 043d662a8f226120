#pragma once
// The desktop program's own preferences, kept with QSettings: window
// positions, the full-screen state, the fitted view, the recent
// surfaces and how a recording is paced and where it goes. Nothing here
// goes into the configuration file or a surface.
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
inline constexpr const char* DesktopScreensKey = "desktop/screens";
inline constexpr const char* DesktopOfferResizeKey = "desktop/offerResize";
inline constexpr const char* RecordingPacingKey = "recording/perSteps";
inline constexpr const char* RecordingEveryKey = "recording/everySteps";
inline constexpr const char* RecordingFpsKey = "recording/fps";
inline constexpr const char* RecordingTargetKey = "recording/target";

}  // namespace qv::app
