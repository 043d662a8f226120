/*
 * Runs sway as a child process with its config, sockets and logs under one scratch folder, and
 * starts other programs against it. Start has to succeed first: it sets runtime_, from which the
 * later calls build their socket paths. AsClient, Runner and Tail together form the command lines
 * that run as nobody under root. Message and Screenshot reuse fixed file names in the scratch
 * folder, so two calls on one object must not overlap.
 */
#include "headless_sway.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace qv::test {

namespace {

// Without Xwayland: sway would fork a child to start it, which outlives
// the compositor where Xwayland is not installed.
constexpr const char* Outputs =
    "xwayland disable\n"
    "output HEADLESS-1 resolution 1920x1080 position 0 0\n"
    "output HEADLESS-2 resolution 1280x1024 position 1920 0\n";

bool AsRoot() { return geteuid() == 0; }

// The words that run a program as nobody when the test is root.
std::vector<std::string> AsClient(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    if (AsRoot()) words = {"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

std::string Runner(const std::string& program) { return AsRoot() ? "/usr/bin/setpriv" : program; }

// Drops the program AsClient put in front where Runner already names it. For grim -t ppm, root
// runs /usr/bin/setpriv with the three options and then grim -t ppm; another user runs grim with
// -t ppm. words must not be empty.
std::vector<std::string> Tail(const std::vector<std::string>& words) {
    return AsRoot() ? words : std::vector<std::string>(words.begin() + 1, words.end());
}

}  // namespace

std::string QtOnWaylandSanitizerOptions() {
    const char* options = std::getenv("TSAN_OPTIONS");
    // The later suppressions= wins over one in the test's own options.
    return std::string("TSAN_OPTIONS=") + (options ? options : "") +
           " report_mutex_bugs=0 suppressions=" QV_QT_ON_WAYLAND_SUPPRESSIONS;
}

std::string QtOnWaylandLeakOptions() {
    const char* options = std::getenv("LSAN_OPTIONS");
    // the slow unwinder: libwayland has no frame pointers, and the fast
    // one stops there, short of the Qt frames the suppressions name
    return std::string("LSAN_OPTIONS=") + (options ? options : "") +
           " fast_unwind_on_malloc=0 suppressions=" QV_QT_ON_WAYLAND_LEAKS;
}

bool Installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

bool HeadlessSway::Start(const std::string& extraConfig, std::string& reason) {
    for (const char* program : {"sway", "swaymsg", "grim"})
        if (!Installed(program)) {
            reason = std::string(program) + " is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
    runtime_ = scratch_.Path() / "run";
    std::filesystem::create_directories(runtime_);
    const std::string config = scratch_ / "config";
    // The temporary stream closes at the end of this statement, so the config is written out
    // before sway reads it.
    std::ofstream(config) << Outputs << extraConfig;
    if (AsRoot()) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            reason = "there is no user nobody to run sway as";
            return false;
        }
        for (const auto& path : {scratch_.Path(), runtime_})
            if (chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                reason = "cannot give the runtime folder to nobody";
                return false;
            }
        // nobody has to pass through the scratch folder to reach runtime_, and to read the config,
        // which root still owns.
        chmod(scratch_.Path().c_str(), 0755);
        chmod(config.c_str(), 0644);
    }
    chmod(runtime_.c_str(), 0700);
    // The headless backend makes the two outputs the config places, and pixman draws them without
    // a GPU. SWAYSOCK fixes the path of the IPC socket, which sway would otherwise name after its
    // process id.
    const std::vector<std::string> environment{
        "HOME=" + scratch_.Path().string(), "XDG_RUNTIME_DIR=" + runtime_.string(), "WLR_BACKENDS=headless",
        "WLR_HEADLESS_OUTPUTS=2", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "WAYLAND_DISPLAY=",
        "DISPLAY=", "SWAYSOCK=" + (runtime_ / "sway.sock").string()};
    const std::vector<std::string> words = AsClient("sway", {"-c", config});
    sway_ = std::make_unique<Program>(Runner("sway"), Tail(words), environment, scratch_ / "sway.err");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Clients need the first socket and swaymsg the second, so both must exist. WaitForExit also
    // paces the loop at 50 ms a turn; a result other than -1 counts as sway having ended, and its
    // stderr then goes into the reason.
    while (!std::filesystem::exists(Socket()) || !std::filesystem::exists(runtime_ / "sway.sock")) {
        if (!sway_->Started() || sway_->WaitForExit(std::chrono::milliseconds(50)) != -1 ||
            std::chrono::steady_clock::now() >= deadline) {
            reason = "sway did not start: " + FileText(scratch_ / "sway.err");
            return false;
        }
    }
    return true;
}

// sway_ is released while the folders it works in, runtime_ and scratch_, still exist.
HeadlessSway::~HeadlessSway() { sway_.reset(); }

std::vector<std::string> HeadlessSway::ClientEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtime_.string(), "WAYLAND_DISPLAY=wayland-1",
            "SWAYSOCK=" + (runtime_ / "sway.sock").string(), "DISPLAY="};
}

std::unique_ptr<Program> HeadlessSway::StartClient(const std::string& program, const std::vector<std::string>& args,
                                                   const std::vector<std::string>& environment,
                                                   const std::string& errorPath) const {
    std::vector<std::string> all = environment;
    for (const std::string& entry : ClientEnvironment()) all.push_back(entry);
    // The first entry of a name counts: the caller's go before.
    std::vector<std::string> unique;
    for (const std::string& entry : all) {
        // The name keeps its '=' and is compared from the start of the entry, so DISPLAY= does not
        // match WAYLAND_DISPLAY=. Given HOME=/a and later HOME=/b, only HOME=/a stays.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool seen = false;
        for (const std::string& kept : unique) seen |= kept.rfind(name, 0) == 0;
        if (!seen) unique.push_back(entry);
    }
    return std::make_unique<Program>(Runner(program), Tail(AsClient(program, args)), unique, errorPath);
}

std::filesystem::path HeadlessSway::ClientFolder(const std::string& name) const {
    const std::filesystem::path folder = scratch_.Path() / name;
    std::filesystem::create_directories(folder);
    // A failed chown is ignored; the ! is there because gcc warns of the unused result even with
    // the cast to void.
    if (AsRoot())
        if (const passwd* nobody = getpwnam("nobody")) (void)!chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid);
    return folder;
}

int HeadlessSway::Message(const std::vector<std::string>& words, std::string& output) const {
    const std::string answer = scratch_ / "swaymsg.out";
    std::vector<std::string> args{"-s", (runtime_ / "sway.sock").string()};
    args.insert(args.end(), words.begin(), words.end());
    std::string said;
    // The shell is needed for the redirection only. The last word becomes $0, so the arguments
    // reach swaymsg unchanged through "$@", and exec makes its exit status the shell's.
    std::vector<std::string> shell{"-c", "exec swaymsg \"$@\" > '" + answer + "'", "swaymsg"};
    shell.insert(shell.end(), args.begin(), args.end());
    const int status = RunToEnd("/bin/sh", shell, ClientEnvironment(), scratch_ / "swaymsg.err", said);
    output = FileText(answer) + said;
    return status;
}

bool HeadlessSway::Screenshot(Screen& screen, const std::string& keepAs, std::string& reason) const {
    const std::string path = scratch_ / "screen.ppm";
    std::string said;
    const int status = RunToEnd(Runner("grim"), Tail(AsClient("grim", {"-t", "ppm", path})), ClientEnvironment(),
                                scratch_ / "grim.err", said);
    // The status is tested first, since after a failed run screen.ppm may still hold an earlier
    // picture.
    if (status != 0 || !ReadPpm(path, screen)) {
        reason = "grim: " + said;
        return false;
    }
    if (!keepAs.empty()) {
        std::filesystem::create_directories(std::filesystem::path(keepAs).parent_path());
        std::filesystem::copy_file(path, keepAs, std::filesystem::copy_options::overwrite_existing);
    }
    return true;
}

// Takes binary PPM with a maximum of 255 only. On false, Width and Height may have changed without
// Pixels, so use screen only after true.
bool ReadPpm(const std::string& path, Screen& screen) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> screen.Width >> screen.Height >> maximum;
    // Takes just the one whitespace byte that ends the header; skipping all whitespace would also
    // eat pixel bytes such as 0x0A or 0x20.
    in.get();
    if (!in || magic != "P6" || maximum != 255 || screen.Width <= 0 || screen.Height <= 0) return false;
    std::vector<unsigned char> bytes(size_t(screen.Width) * size_t(screen.Height) * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in) return false;
    screen.Pixels.resize(size_t(screen.Width) * size_t(screen.Height));
    // The bytes 0x12, 0x34, 0x56 become 0x123456.
    for (size_t i = 0; i < screen.Pixels.size(); ++i)
        screen.Pixels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

}  // namespace qv::test
