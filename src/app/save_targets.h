#pragma once
// Which files the auto-save may write over. A surface file on the disk is
// written over only when this run loaded it or saved it successfully (the
// temporary surface file aside, which is the program's own): a path taken
// from the settings, or a refused file, is never overwritten by a surface
// it does not hold. A file that was loaded (not made by this program) is
// kept once as "NAME~" before it is first overwritten.
#include <set>
#include <string>

namespace qv::app {

class SaveTargets {
public:
    // A file loaded whole in this run.
    void Loaded(const std::string& path);
    // A file written successfully in this run.
    void Saved(const std::string& path);
    // Whether a save may go to path: it is the temporary file, it does not
    // exist, or this run loaded or saved it.
    bool MayOverwrite(const std::string& path, const std::string& temporaryFile) const;
    // Whether the old version of path is still to be kept before it is
    // first overwritten.
    bool KeepPreviousFirst(const std::string& path) const;

private:
    std::set<std::string> known_;       // loaded or saved in this run
    std::set<std::string> toBeKept_;    // loaded, not yet overwritten
};

}  // namespace qv::app
