#pragma once
// The command line of quilvane-saver, in the form screensaver display
// modules take it: options may start with one dash or two, and take their
// value as the next word or after "=".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::saver {

// Where the picture goes.
enum class Target {
    OwnWindow,      // a full-screen window of its own, for trying the saver out
    Root,           // the window in XSCREENSAVER_WINDOW, else the root window
    ForeignWindow,  // the window given by --window-id, which wins over --root
};

struct SaverOptions {
    Target Where = Target::OwnWindow;
    uint32_t WindowId = 0;          // for ForeignWindow
    int64_t DelayMicroseconds = 30000;  // pause between two frames
    bool ShowFps = false;
    std::string SurfacePath;        // empty: the user's last surface
    int DisplayMode = 0;            // index into DisplayModeName's table
    int32_t BiotSize = 0;           // 0: fitted to the window (fresh surfaces)
    uint64_t Steps = 0;             // test switch: run this many steps, then hold the picture
    int64_t Seed = -1;              // -1: seeded from the clock
    std::optional<int> CpuBudget;   // percent of a core, 0 for none; unset: the stored one (50 at first)
    bool RestOnBattery = false;     // or as stored, when the program's » menu chose it
    bool ExactEngine = false;       // --engine exact: one thread, the reference results
    bool ReportSteps = false;       // bench switch: the time steps made, printed at the end
};

// What the command line asks for: run with the options, or print Text and
// end with ExitCode (0 after --help or --version, 2 after a wrong option).
struct ParseOutcome {
    std::optional<SaverOptions> Options;
    std::string Text;
    int ExitCode = 0;
};

ParseOutcome ParseSaverArguments(const std::vector<std::string>& args);

// A window id in decimal or in hexadecimal after "0x"; nothing when the
// text is not one, or is 0.
std::optional<uint32_t> ParseWindowId(const std::string& text);

// The usage text printed by --help.
std::string SaverUsage();

}  // namespace qv::saver
