#include "cli/output_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/cli_common.h"
#include "cli/standard_streams.h"

namespace qv::cli {

void CheckCanWrite(const std::string& option, const std::string& path, bool regularOnly) {
    if (IsStandardStream(path)) {
        // a surface is binary; the statistics are text and may go to a terminal
        if (regularOnly) RefuseBinaryToTerminal(option);
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path file = ec ? fs::path(path) : resolved;
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Failure(option + " " + path + ": the folder " + folder + " does not exist");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw Failure(option + " " + path + ": the folder " + folder + " is not writable");
    if (::stat(file.c_str(), &st) != 0) return;  // a new file
    if (!S_ISREG(st.st_mode)) {
        if (regularOnly) throw Failure(option + " " + path + ": not a regular file");
        return;
    }
    if ((st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0)
        throw Failure(option + " " + path + ": the file is read-only");
}

}  // namespace qv::cli
