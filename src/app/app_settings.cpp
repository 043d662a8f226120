#include "app/app_settings.h"

#include "rest/rest_settings.h"

namespace qv::app {

// One organisation and application name whatever program opens them, so
// the test programs, the tour and the screensaver share the desktop
// program's keys (tests point QSettings at a folder of their own).
std::unique_ptr<QSettings> OpenSettings() { return rest::OpenSharedSettings(); }

}  // namespace qv::app
