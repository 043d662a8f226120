// The saver's command line: every option in both spellings, window ids in
// decimal and hexadecimal, and wrong values ending with code 2 and a message
// that names the option.
#include <gtest/gtest.h>

#include "saver/saver_options.h"

namespace qv::saver {
namespace {

using Args = std::vector<std::string>;

// An empty command line must still be accepted: the values checked here are what the saver runs
// with when an option is left out.
TEST(SaverOptions, WithoutArgumentsOpensItsOwnWindowWithTheDefaults) {
    const ParseOutcome outcome = ParseSaverArguments({});
    ASSERT_TRUE(outcome.Options);
    EXPECT_EQ(outcome.Options->Where, Target::OwnWindow);
    EXPECT_EQ(outcome.Options->DelayMicroseconds, 30000);
    EXPECT_EQ(outcome.Options->DisplayMode, 0);  // Species
    EXPECT_TRUE(outcome.Options->SurfacePath.empty());
    // Zero means that no step count was given. It cannot come from the command line, since
    // BadArguments has "--steps 0" refused.
    EXPECT_EQ(outcome.Options->Steps, 0u);
}

// One accepted command line and the result expected from it. Each row states all six values, so it
// also checks that options left out keep their defaults: "--root" alone still expects a delay of
// 30000 and mode 0.
struct GoodCase {
    Args Words;
    Target Where;
    // Zero in the rows that name no window. It is never a valid id on the command line, as
    // "--window-id 0" is refused.
    uint32_t WindowId;
    int64_t Delay;
    bool Fps;
    int Mode;
    // Zero when no size was asked for; given sizes run from 1 to 20, and both ends are in the
    // table.
    int32_t BiotSize;
};

// GoogleTest finds this by the argument's type, so it has to stay in GoodCase's namespace. A
// failing row then shows its command line instead of raw bytes.
void PrintTo(const GoodCase& c, std::ostream* out) {
    for (const std::string& w : c.Words) *out << w << " ";
}

class GoodArguments : public ::testing::TestWithParam<GoodCase> {};

// The rows mix one and two dashes, and values given after "=" or as the next word. 0X1A checks the
// capital X and digits: 1 * 16 + 10 = 26. The last two rows put "--root" before and after the
// window id, and the foreign window wins both times, so the order must not decide the target.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodArguments,
    ::testing::Values(
        GoodCase{{"--root"}, Target::Root, 0, 30000, false, 0, 0},
        GoodCase{{"-root", "-delay", "20000", "-fps"}, Target::Root, 0, 20000, true, 0, 0},
        GoodCase{{"--window-id", "4194311"}, Target::ForeignWindow, 4194311, 30000, false, 0, 0},
        GoodCase{{"--window-id", "0x400007"}, Target::ForeignWindow, 0x400007, 30000, false, 0, 0},
        GoodCase{{"-window-id=0X1A"}, Target::ForeignWindow, 0x1a, 30000, false, 0, 0},
        GoodCase{{"--delay=0", "--mode", "energy"}, Target::OwnWindow, 0, 0, false, 2, 0},
        GoodCase{{"--mode", "Mut Rate", "--biot-size", "20"}, Target::OwnWindow, 0, 30000, false, 3, 20},
        GoodCase{{"--window", "--mode=Extra", "--biot-size", "1"}, Target::OwnWindow, 0, 30000, false, 12, 1},
        // The settings program's preview adds --window-id to "--root".
        GoodCase{{"--root", "--fps", "--window-id", "0x5"}, Target::ForeignWindow, 5, 30000, true, 0, 0},
        GoodCase{{"--window-id", "7", "-root"}, Target::ForeignWindow, 7, 30000, false, 0, 0}));

TEST_P(GoodArguments, AreTaken) {
    const GoodCase& c = GetParam();
    const ParseOutcome outcome = ParseSaverArguments(c.Words);
    // Stops the test here, because the checks below read through Options, which is empty after a
    // refusal; the parser's message then tells why.
    ASSERT_TRUE(outcome.Options) << outcome.Text;
    EXPECT_EQ(outcome.Options->Where, c.Where);
    EXPECT_EQ(outcome.Options->WindowId, c.WindowId);
    EXPECT_EQ(outcome.Options->DelayMicroseconds, c.Delay);
    EXPECT_EQ(outcome.Options->ShowFps, c.Fps);
    EXPECT_EQ(outcome.Options->DisplayMode, c.Mode);
    EXPECT_EQ(outcome.Options->BiotSize, c.BiotSize);
}

TEST(SaverOptions, TestSwitchesAndTheSurfaceAreKept) {
    const ParseOutcome outcome =
        ParseSaverArguments({"--surface", "/tmp/a b.qvf", "--steps", "7", "--seed=4294967295"});
    ASSERT_TRUE(outcome.Options);
    // The blank in the path must survive: the parser receives words that are already separated and
    // must not split them again.
    EXPECT_EQ(outcome.Options->SurfacePath, "/tmp/a b.qvf");
    EXPECT_EQ(outcome.Options->Steps, 7u);
    // The largest seed taken, 2^32 - 1; BadArguments has the next number, 4294967296, refused. The
    // 64-bit literal would expose a seed that had wrapped to -1.
    EXPECT_EQ(outcome.Options->Seed, 4294967295LL);
}

// The budget: unset (the stored one, 50 at first) until given, 0 for no
// limit, up to 64 cores' worth.
TEST(SaverOptions, TheBudgetRestOnBatteryAndTheEngine) {
    const ParseOutcome plain = ParseSaverArguments({});
    ASSERT_TRUE(plain.Options);
    // Asks whether a budget is set, not what it is, because a given 0 has a meaning of its own.
    EXPECT_FALSE(plain.Options->CpuBudget);
    EXPECT_FALSE(plain.Options->RestOnBattery);
    for (const auto& [words, percent] : {std::pair<Args, int>{{"--cpu", "0"}, 0}, {{"-cpu=10"}, 10},
                                         {{"--cpu", "6400"}, 6400}}) {
        const ParseOutcome outcome = ParseSaverArguments(words);
        ASSERT_TRUE(outcome.Options) << outcome.Text;
        // For "--cpu 0" this also proves that the zero was stored as a given value, as an unset
        // budget does not equal 0.
        EXPECT_EQ(outcome.Options->CpuBudget, percent);
    }
    EXPECT_FALSE(plain.Options->ExactEngine);
    EXPECT_TRUE(ParseSaverArguments({"--engine", "exact"}).Options->ExactEngine);
    EXPECT_FALSE(ParseSaverArguments({"--engine=tiled"}).Options->ExactEngine);
    EXPECT_TRUE(ParseSaverArguments({"--report-steps"}).Options->ReportSteps);
    const ParseOutcome battery = ParseSaverArguments({"-rest-on-battery"});
    ASSERT_TRUE(battery.Options);
    EXPECT_TRUE(battery.Options->RestOnBattery);
    EXPECT_NE(ParseSaverArguments({"--help"}).Text.find("--cpu PERCENT"), std::string::npos);
}

struct BadCase {
    Args Words;
    // Searched for as a part of the message. The bare option is enough where only the name
    // matters; a longer phrase such as "--cpu needs a value" also pins the reason.
    const char* Named;  // what the message must mention
};

void PrintTo(const BadCase& c, std::ostream* out) {
    for (const std::string& w : c.Words) *out << w << " ";
}

class BadArguments : public ::testing::TestWithParam<BadCase> {};

// Several rows sit just past a limit: biot size 0 and 21 around 1 to 20, budget 6401 above 6400,
// and 0x1ffffffff, which needs 33 bits where an id has 32. "-0" and "+5" would be in range as
// numbers, so they show that a sign itself is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    ::testing::Values(BadCase{{"--window-id", "0x"}, "--window-id"}, BadCase{{"--window-id", "0"}, "--window-id"},
                      BadCase{{"--window-id", "12ab"}, "--window-id"},
                      BadCase{{"--window-id", "0x1ffffffff"}, "--window-id"},
                      BadCase{{"--window-id"}, "--window-id needs a value"},
                      BadCase{{"--delay", "-5"}, "--delay"}, BadCase{{"--delay", "fast"}, "--delay"},
                      BadCase{{"--delay", "-0"}, "--delay"}, BadCase{{"--delay", "+5"}, "--delay"},
                      BadCase{{"--seed", "-0"}, "--seed"}, BadCase{{"-V", "extra"}, "-V takes no argument"},
                      BadCase{{"--root", "--version"}, "--version takes no argument"},
                      BadCase{{"--version=2"}, "--version takes no value"},
                      BadCase{{"--biot-size", "0"}, "--biot-size"}, BadCase{{"--biot-size", "21"}, "--biot-size"},
                      BadCase{{"--mode", "Colours"}, "--mode"}, BadCase{{"--steps", "0"}, "--steps"},
                      BadCase{{"--seed", "4294967296"}, "--seed"}, BadCase{{"--surface", ""}, "--surface"},
                      BadCase{{"--fps=1"}, "--fps takes no value"}, BadCase{{"--frobnicate"}, "--frobnicate"},
                      BadCase{{"surface.qvf"}, "surface.qvf"}, BadCase{{"--cpu", "-1"}, "--cpu"},
                      BadCase{{"--cpu", "6401"}, "--cpu wants a whole number from 0 to 6400"},
                      BadCase{{"--cpu", "50%"}, "--cpu"}, BadCase{{"--cpu"}, "--cpu needs a value"},
                      BadCase{{"--rest-on-battery=1"}, "--rest-on-battery takes no value"},
                      BadCase{{"--engine", "fast"}, "--engine wants exact or tiled"}));

TEST_P(BadArguments, EndWithCode2AndNameTheOption) {
    const ParseOutcome outcome = ParseSaverArguments(GetParam().Words);
    EXPECT_FALSE(outcome.Options);
    EXPECT_EQ(outcome.ExitCode, 2);
    // Prints the whole message on failure, since the search alone would not show what was said
    // instead.
    EXPECT_NE(outcome.Text.find(GetParam().Named), std::string::npos) << outcome.Text;
}

TEST(SaverOptions, HelpAndVersionEndWithCode0) {
    // Help ends the parsing where it stands, so the unknown "--bad" after it is never reported.
    // Version is stricter and must stand alone: BadArguments expects "--root --version" to be
    // refused.
    for (const Args& words : {Args{"--root", "--help", "--bad"}, Args{"--root", "-help", "--bad"}, Args{"--version"},
                              Args{"-V"}}) {
        const ParseOutcome outcome = ParseSaverArguments(words);
        EXPECT_FALSE(outcome.Options) << words[0];
        EXPECT_EQ(outcome.ExitCode, 0) << words[0];
        EXPECT_NE(outcome.Text.find("quilvane-saver"), std::string::npos) << words[0];
    }
    EXPECT_NE(ParseSaverArguments({"--help"}).Text.find("--window-id"), std::string::npos);
}

TEST(SaverOptions, ModeNamesAreTheRenderCommandsOnes) {
    // Case and blanks do not matter, as with quilvane-cli render --mode.
    EXPECT_EQ(ParseSaverArguments({"--mode", "SPECIES"}).Options->DisplayMode, 0);
    // Gives 3, the same mode as "Mut Rate" in the table above, with neither its blank nor its
    // capitals.
    EXPECT_EQ(ParseSaverArguments({"--mode", "mutrate"}).Options->DisplayMode, 3);
    // A wrong mode is answered with the valid names, so Species must appear in the message.
    EXPECT_NE(ParseSaverArguments({"--mode", "x"}).Text.find("Species"), std::string::npos);
}

}  // namespace
}  // namespace qv::saver
