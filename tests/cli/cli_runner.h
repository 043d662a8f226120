/*
 * Runs the program under test through the shell with both output streams sent to files, then
 * returns its exit code and the two texts. A ScratchFolder must exist first, since each run keeps
 * stdout.txt and stderr.txt there and overwrites those of the run before.
 */
#pragma once
// Runs quilvane-cli as a user would and captures what it prints.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qv::test {

struct CliOutcome {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

// A file that can't be opened gives an empty string, not an error.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    const std::string s = ReadText(p);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        path_ = std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& file) const { return (path_ / file).string(); }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

// environment: assignments put before the command, such as "NAME=1".
inline CliOutcome RunCli(const std::string& arguments, const ScratchFolder& scratch, const std::string& environment = "") {
    const std::string out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    // The arguments reach the shell as they stand, so callers quote paths themselves and may add a
    // redirection such as "< file".
    const std::string command =
        environment + " '" + QV_CLI_PATH + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    CliOutcome o;
    // Only a normal exit has a code; -1 lies outside the 0 to 255 an exit status can hold.
    o.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.Stdout = ReadText(out);
    o.Stderr = ReadText(err);
    return o;
}

}  // namespace qv::test
