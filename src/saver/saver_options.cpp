/*
 * Turns the words of a command line into either a complete set of options or a text to print with
 * an exit code. Parser goes through the words once from left to right: Word splits off the name,
 * fetches a value from behind the "=" or from the next word, and stores the checked result in the
 * options gathered so far. The helpers throw BadOption for input they cannot accept; Run catches
 * it, so a wrong option reaches the caller as text with code 2.
 */
#include "saver/saver_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>

#include "picture/display_settings.h"
#include "picture/name_lookup.h"
#include "quilvane_version.h"
#include "sim/cpu_budget.h"
#include "sim/engine.h"

namespace qv::saver {

namespace {

// An option's words failed to make sense; the message names the option.
struct BadOption {
    // Holds neither the program's name nor a line end; Run adds both.
    std::string Message;
};

// The error message and the usage text both take their list from here, so they name the same
// modes.
std::string DisplayModeList() { return NameList(DisplayModeCount, DisplayModeName); }

// A negative index means the name was not found; 0 is a valid mode.
int ParseDisplayMode(const std::string& option, const std::string& text) {
    if (const int mode = IndexOfName(text, DisplayModeCount, DisplayModeName); mode >= 0) return mode;
    throw BadOption{option + ": unknown display \"" + text + "\" (one of " + DisplayModeList() + ")"};
}

// A whole number in plain decimal digits (no sign: "-0" is no number) from
// low to high, or BadOption naming the option.
int64_t ParseNumber(const std::string& option, const std::string& text, int64_t low, int64_t high) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars would accept a leading minus, so the first character must be a digit. The
    // comparison with end refuses trailing text such as "12x", and error catches numbers too large
    // for 64 bits. The empty test must come before text[0] is read.
    if (text.empty() || text[0] < '0' || text[0] > '9' || error != std::errc() || stop != end || value < low ||
        value > high)
        throw BadOption{option + " wants a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not \"" + text + "\""};
    return value;
}

// "--delay=5" and "-delay" both become "delay"; anything else is not an option.
bool SplitOption(const std::string& word, std::string& name, std::optional<std::string>& value) {
    // A lone "-" is too short to hold a name.
    if (word.size() < 2 || word[0] != '-') return false;
    const size_t start = word[1] == '-' ? 2 : 1;
    // The split is at the first "=", so "--surface=a=b" gives the name "surface" and the value
    // "a=b".
    const size_t equals = word.find('=', start);
    name = word.substr(start, equals == std::string::npos ? std::string::npos : equals - start);
    if (equals != std::string::npos) value = word.substr(equals + 1);
    // "--" and "--=5" leave an empty name and so are not options.
    return !name.empty();
}

// Holds the state of one pass over the arguments and is meant for a single Run: next_ is not set
// back.
class Parser {
public:
    // args must begin with the first argument proper; a program name in front would be refused as
    // an unexpected argument.
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    ParseOutcome Run() {
        ParseOutcome outcome;
        try {
            while (next_ < args_.size()) {
                if (!Word(outcome)) return outcome;
            }
            // XScreenSaver's settings program previews a module by adding
            // --window-id to its command, --root and all: the window wins.
            if (sawWindowId_) o_.Where = Target::ForeignWindow;
            // Set only after the last word was accepted, so Options stays empty after --help,
            // --version or an error, and half-read options are not handed out.
            outcome.Options = o_;
        } catch (const BadOption& bad) {
            outcome.Text = "quilvane-saver: " + bad.Message + "\n";
            outcome.ExitCode = 2;
        }
        return outcome;
    }

private:
    // Handles one option; false when the program is to print and end.
    bool Word(ParseOutcome& outcome) {
        // next_ moves on before the option is handled, so that value() finds the word after it.
        const std::string word = args_[next_++];
        std::string name;
        std::optional<std::string> inlineValue;
        if (!SplitOption(word, name, inlineValue))
            throw BadOption{"unexpected argument \"" + word + "\" (see --help)"};
        // Messages use the two-dash form even when the user wrote one dash.
        const std::string option = "--" + name;
        // Each call without an inline value uses up a word, so an option must call this just once.
        // The next word is taken as it stands: in "--delay -5" the "-5" goes to ParseNumber, which
        // refuses it.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (next_ >= args_.size()) throw BadOption{option + " needs a value"};
            return args_[next_++];
        };
        auto noValue = [&] {
            if (inlineValue) throw BadOption{option + " takes no value"};
        };
        // Answers at once, so words after it are not examined, while a mistake before it has
        // already been reported.
        if (name == "help" || name == "h") {
            outcome.Text = SaverUsage();
            return false;
        }
        if (name == "version" || name == "V") {
            // It answers alone: a word beside it is a mistake, not ignored.
            noValue();
            if (args_.size() > 1) throw BadOption{option + " takes no argument"};
            outcome.Text = std::string("quilvane-saver ") + ProjectVersion + "\n";
            return false;
        }
        if (name == "root") {
            noValue();
            o_.Where = Target::Root;
        } else if (name == "window-id") {
            const std::string text = value();
            const std::optional<uint32_t> id = ParseWindowId(text);
            if (!id) throw BadOption{option + " wants a window id in decimal or 0x hexadecimal, not \"" + text + "\""};
            // Remembered apart from Where, so that a later --root cannot undo it; Run applies it
            // after the last word.
            sawWindowId_ = true;
            o_.WindowId = *id;
        } else if (name == "window") {
            noValue();  // the screensaver's name for the default: a window of its own
        } else if (name == "delay") {
            o_.DelayMicroseconds = ParseNumber(option, value(), 0, 10'000'000);
        } else if (name == "fps") {
            noValue();
            o_.ShowFps = true;
        } else if (name == "surface") {
            o_.SurfacePath = value();
            // An empty path stands for the user's last surface, so "--surface=" would otherwise
            // pass as if the option had not been given.
            if (o_.SurfacePath.empty()) throw BadOption{option + " needs a file name"};
        } else if (name == "mode") {
            o_.DisplayMode = ParseDisplayMode(option, value());
        } else if (name == "biot-size") {
            // 0 is refused because BiotSize uses it for "fitted"; leaving the option out is the
            // way to ask for that.
            o_.BiotSize = int32_t(ParseNumber(option, value(), 1, 20));
        } else if (name == "steps") {
            o_.Steps = uint64_t(ParseNumber(option, value(), 1, 1'000'000'000));
        } else if (name == "cpu") {
            // 0 is a real choice here, no limit, and differs from leaving CpuBudget unset, which
            // falls back to the stored budget.
            o_.CpuBudget = int(ParseNumber(option, value(), 0, MaxBudgetPercent));
        } else if (name == "rest-on-battery") {
            noValue();
            o_.RestOnBattery = true;
        } else if (name == "engine") {
            const std::string text = value();
            const std::optional<Engine> engine = EngineNamed(text);
            if (!engine) throw BadOption{option + " wants exact or tiled, not \"" + text + "\""};
            o_.ExactEngine = *engine == Engine::Exact;
        } else if (name == "report-steps") {
            noValue();
            o_.ReportSteps = true;
        } else if (name == "seed") {
            // The range is that of an unsigned 32-bit number; the wider signed field leaves -1
            // free to mean the clock.
            o_.Seed = ParseNumber(option, value(), 0, 4294967295LL);
        } else {
            throw BadOption{"unknown option \"" + word + "\" (see --help)"};
        }
        return true;
    }

    // A reference, not a copy: the vector must outlive the parser.
    const std::vector<std::string>& args_;
    size_t next_ = 0;
    SaverOptions o_;
    bool sawWindowId_ = false;
};

}  // namespace

std::optional<uint32_t> ParseWindowId(const std::string& text) {
    // A bare "0x" is too short to count as hexadecimal; it is then read as decimal, stops at the
    // "x" and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    uint32_t id = 0;
    // "0x1a" is read from the "1" in base 16 and gives 26. A sign is refused because id is
    // unsigned, and 4294967296 because it does not fit in 32 bits.
    const auto [stop, error] = std::from_chars(begin, end, id, hex ? 16 : 10);
    if (begin == end || error != std::errc() || stop != end || id == 0) return std::nullopt;
    return id;
}

// The parser lives only within this expression, so its reference to args stays valid throughout.
ParseOutcome ParseSaverArguments(const std::vector<std::string>& args) { return Parser(args).Run(); }

// Built at each call, because the mode names and the highest budget come from the same sources the
// parser checks against. The defaults are written out by hand and must be kept in step with
// SaverOptions.
std::string SaverUsage() {
    return "Usage: quilvane-saver [options]\n"
           "Shows a Quilvane Surface evolving, as a screensaver display module.\n"
           "\n"
           "  --root              draw on the window in XSCREENSAVER_WINDOW, or on the root window\n"
           "  --window-id ID      draw on the window ID (decimal or 0x hexadecimal); wins over --root\n"
           "                      (with neither: a full-screen window of its own; Escape or Q ends it)\n"
           "  --delay US          microseconds between two frames (default 30000)\n"
           "  --fps               show the frame rate\n"
           "  --surface FILE      the surface to show (default: the last one quilvane had,\n"
           "                      named in $XDG_DATA_HOME/quilvane/TEMP20.QVC); never written\n"
           "  --mode NAME         the display: " + DisplayModeList() + " (default Species)\n"
           "  --biot-size N       pixels a cell of a fresh surface (1-20; default: fitted)\n"
           "  --steps N           run N time steps, then hold the picture (for tests)\n"
           "  --seed S            seed of the random sources (default: the clock)\n"
           "  --cpu PERCENT       the simulation's processor budget, in percent of one core\n"
           "                      (0-" + std::to_string(MaxBudgetPercent) + "; 0: no limit; default: the one chosen in\n"
           "                      quilvane for the background, else 50)\n"
           "  --rest-on-battery   rest while the machine runs on battery (also when chosen in quilvane)\n"
           "  --engine NAME       tiled (the default: as many threads as the budget needs) or exact\n"
           "  --report-steps      print the time steps made and the seconds taken at the end (for benchmarks)\n"
           "  -h, --help, -V, --version\n"
           "Options may also be written with one dash, as -root or -delay 20000.\n";
}

}  // namespace qv::saver
