#include "store/temp_files.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv {

namespace {

constexpr const char* Marker = ".qvtmp-";
constexpr size_t UniqueChars = 6;  // the XXXXXX mkstemp fills in

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process id in a name ".NAME.qvtmp-PID-XXXXXX", or 0 when the name is
// not one of ours.
pid_t WriterOf(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const size_t marker = name.rfind(Marker);
    if (marker == std::string::npos || marker == 0) return 0;
    const size_t digits = marker + std::strlen(Marker);
    size_t end = digits;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == digits || end - digits > 9) return 0;
    if (end >= name.size() || name[end] != '-' || name.size() - end - 1 != UniqueChars) return 0;
    return pid_t(std::strtol(name.c_str() + digits, nullptr, 10));
}

bool ProcessIsGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryPatternFor(const std::string& target) {
    std::string folder = FolderOf(target);
    if (folder != "/") folder += '/';
    return folder + "." + NameOf(target) + Marker + std::to_string(::getpid()) + "-XXXXXX";
}

int RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = WriterOf(entry->d_name);
        if (writer == ::getpid() || !ProcessIsGone(writer)) continue;
        if (::unlink((prefix + entry->d_name).c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace qv
