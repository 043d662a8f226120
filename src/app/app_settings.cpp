#include "app/app_settings.h"

namespace qv::app {

// One organisation and application name whatever program opens them, so
// the test programs and the tour share the desktop program's keys (tests
// point QSettings at a folder of their own).
std::unique_ptr<QSettings> OpenSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "quilvane", "quilvane");
}

}  // namespace qv::app
