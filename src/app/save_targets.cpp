#include "app/save_targets.h"

#include <sys/stat.h>

namespace qv::app {

void SaveTargets::Loaded(const std::string& path) {
    // A file this run wrote itself has no earlier version worth keeping.
    if (!known_.count(path)) toBeKept_.insert(path);
    known_.insert(path);
}

void SaveTargets::Saved(const std::string& path) {
    known_.insert(path);
    toBeKept_.erase(path);
}

bool SaveTargets::MayOverwrite(const std::string& path, const std::string& temporaryFile) const {
    if (path == temporaryFile || known_.count(path)) return true;
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0;
}

bool SaveTargets::KeepPreviousFirst(const std::string& path) const { return toBeKept_.count(path) != 0; }

}  // namespace qv::app
