// The session's surface commands: a new population, the defaults, load,
// mix, save, resize and the names and folders they leave behind.
#include <filesystem>
#include <system_error>

#include "app/session.h"
#include "render/image_renderer.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "store/mix_file.h"
#include "store/resize.h"

namespace qv::app {

std::string SurfaceFolderOf(const std::string& path, const std::string& workingFolder,
                            const std::string& unchanged) {
    if (path.empty() || workingFolder.empty() || path[0] != workingFolder[0]) return unchanged;
    // A dot in a folder's name ("release-2.0", "~/.local", the dotted names
    // mktemp makes) would otherwise send the temporary surface file to the
    // folder above, and one more folder up at each initialisation.
    std::string folder = path;
    std::error_code error;
    const size_t slash = folder.rfind('/');
    const bool namesFile = slash != std::string::npos && folder.find('.', slash) != std::string::npos;
    if (namesFile && !std::filesystem::is_directory(folder, error)) folder.erase(slash);
    return folder;
}

void Session::TakeSurfaceFolder(const std::string& path) {
    files_.SurfaceFolder = SurfaceFolderOf(path, files_.WorkingFolder, files_.SurfaceFolder);
}

void Session::Initialise(int mode) {
    {
        const Held held(*this);
        qv::InitialiseSurface(w_, mode, s_.View.SelectedGenome);
        ResetViewForNewPopulation(s_.View);
    }
    TakeSurfaceFolder(files_.SurfaceFolder);
    files_.TempFile = files_.SurfaceFolder + "/TEMP.qvf";
    files_.SurfaceFile = files_.TempFile;
    files_.SaveDialogFile = files_.TempFile;
}

void Session::ApplyDefaults(bool maskAliensInly) {
    const Held held(*this);
    s_.View.MaskAliensInly = maskAliensInly;
    SetDefaultParameters(w_);
    ApplyDefaultView(s_.View, w_.P);
}

StoreResult Session::LoadEntire(const std::string& path) {
    lastRefusal_.clear();
    StoreResult result;
    {
        const Held held(*this);
        result = LoadSurfaceFile(w_, s_.View, path, screen_.width());
    }
    if (result.Failed) {
        lastRefusal_ = result.MessageWithDetail();
        return result;
    }
    saveTargets_.Loaded(path);
    // The loaded file becomes the one the dialogs open on, so that the
    // auto-saves go to it even when it was reached by continuing.
    files_.LoadDialogFile = path;
    files_.SurfaceFile = path;
    files_.SaveDialogFile = path;
    return result;
}

void Session::TakeLoadedSelection() {
    s_.MaskColour = s_.View.SelectedGenome[1];
    s_.RelatedRangeStale = true;
    const Held held(*this);
    UpdateRelatedRange(w_, s_);
}

StoreResult Session::CommitPan() {
    const Held held(*this);
    return qv::CommitPan(w_, s_.View);
}

StoreResult Session::Mix(const std::string& path, bool quarter) {
    StoreResult result;
    {
        const Held held(*this);
        emit notesWanted();
        result = MixSurfaceFile(w_, s_.View, path, quarter);
    }
    if (!result.Failed) {
        files_.LoadDialogFile = path;
        files_.MixFile = path;
    }
    return result;
}

StoreResult Session::Save(const std::string& path, const WindowInfo& placement) {
    emit notesWanted();
    StoreResult result;
    {
        const Held held(*this);
        result = SaveSurfaceFile(w_, s_.View, path, placement);
        InvalidateShownColours(s_);  // the pan is folded into the cells now
    }
    if (result.Failed) return result;
    saveTargets_.Saved(path);
    files_.LoadDialogFile = path;
    files_.SaveDialogFile = path;
    files_.SurfaceFile = path;
    s_.View.Settings.LastSurfacePath = path;
    return result;
}

StoreResult Session::Resize(int preset) {
    const Held held(*this);
    return ResizeSurface(w_, s_.View, preset, screen_.width());
}

void Session::SetBiotSize(int size) {
    const Held held(*this);
    w_.BiotSize = size;
}

}  // namespace qv::app
