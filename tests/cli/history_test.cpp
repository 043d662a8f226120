// quilvane-cli run --history, at and info over a run's history: at gives
// the very surface run --steps saves, for both engines; a history takes a
// new segment only from the surface it ends with; a damaged one serves
// what is intact and says which record is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_runner.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs quilvane-cli with folder as its working folder, so that two
// commands writing "out.qvf" in two folders store the same path.
test::CliOutcome RunIn(const std::string& arguments, const test::ScratchFolder& folder) {
    return test::RunCli(arguments, folder, "cd '" + folder.Path().string() + "' &&");
}

void ExpectSuccess(const test::CliOutcome& o, const std::string& what) {
    EXPECT_EQ(o.ExitCode, 0) << what << "\n" << o.Stderr;
}

struct EngineCase {
    const char* Name;
    const char* Size;
    const char* Options;
};

// The clocks asked for, after a run of 60 steps from clock 0 with a
// keyframe every 20: the first step, one between keyframes, the middle,
// a keyframe, one just after it, and the last step.
constexpr int Clocks[] = {1, 13, 30, 40, 41, 60};

class HistoryAt : public ::testing::TestWithParam<EngineCase> {};

TEST_P(HistoryAt, GivesTheSurfaceRunStepsSaves) {
    const EngineCase& e = GetParam();
    test::ScratchFolder run("qv-history-run"), at("qv-history-at");
    ExpectSuccess(RunIn(std::string("init --seed 5 --size ") + e.Size + " -o start.qvf", run), "init");
    const std::string start = "'" + run / "start.qvf" + "'";
    const test::CliOutcome whole = RunIn("run " + start + " --seed 7 --steps 60 " + e.Options +
                                             " --history h.qvh --keyframe-every 20 -o end.qvf", run);
    ExpectSuccess(whole, "run --history");
    // The tiled case must really tile: the exact engine would stand in silently.
    EXPECT_EQ(whole.Stderr.find("too small for tiles"), std::string::npos) << whole.Stderr;
    const std::string history = "'" + run / "h.qvh" + "'";
    for (int clock : Clocks) {
        SCOPED_TRACE("clock " + std::to_string(clock));
        ExpectSuccess(RunIn("run " + start + " --seed 7 --steps " + std::to_string(clock) + " " + e.Options +
                                " -o out.qvf", run), "run --steps");
        ExpectSuccess(RunIn("at " + history + " --clock " + std::to_string(clock) + " -o out.qvf", at), "at");
        const auto expected = test::ReadBytes(run / "out.qvf");
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(expected == test::ReadBytes(at / "out.qvf"));
    }
    // The last clock is also the surface the run with the history saved.
    ExpectSuccess(RunIn("at " + history + " --clock 60 -o end.qvf", at), "at the end");
    EXPECT_TRUE(test::ReadBytes(run / "end.qvf") == test::ReadBytes(at / "end.qvf"));
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryAt,
                         ::testing::Values(EngineCase{"exact", "60x40", ""},
                                           EngineCase{"tiled", "256x128", "--engine tiled --threads 3"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A surface run on from the end of a history, with another seed, makes a
// second segment; at serves its clocks as a direct run from that surface.
TEST(HistoryAppend, TheSurfaceItEndsWithAddsASegment) {
    test::ScratchFolder run("qv-history-append"), at("qv-history-append-at");
    ExpectSuccess(RunIn("init --seed 5 --size 60x40 -o start.qvf", run), "init");
    ExpectSuccess(RunIn("run start.qvf --seed 7 --steps 20 --history h.qvh --keyframe-every 8 -o middle.qvf", run),
                  "first run");
    ExpectSuccess(RunIn("run middle.qvf --seed 11 --steps 15 --history h.qvh --keyframe-every 8 -o end.qvf", run),
                  "second run");
    for (int steps : {3, 9, 15}) {
        SCOPED_TRACE("steps " + std::to_string(steps));
        ExpectSuccess(RunIn("run middle.qvf --seed 11 --steps " + std::to_string(steps) + " -o out.qvf", run), "run");
        ExpectSuccess(RunIn("at '" + run / "h.qvh" + "' --clock " + std::to_string(20 + steps) + " -o out.qvf", at),
                      "at");
        EXPECT_TRUE(test::ReadBytes(run / "out.qvf") == test::ReadBytes(at / "out.qvf"));
    }
    // Clock 20 belongs to both segments: the first one serves it.
    ExpectSuccess(RunIn("at h.qvh --clock 20 -o twenty.qvf", run), "at 20");
    const test::CliOutcome info = RunIn("info h.qvh", run);
    ExpectSuccess(info, "info");
    EXPECT_NE(info.Stdout.find("segments         2"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("clocks           0 to 20"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("clocks           20 to 35"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("seed             11 ("), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("follows          segment 0"), std::string::npos) << info.Stdout;
}

TEST(HistoryAppend, AnyOtherExistingFileIsRefusedUntouched) {
    test::ScratchFolder run("qv-history-refuse");
    ExpectSuccess(RunIn("init --seed 5 --size 60x40 -o start.qvf", run), "init");
    ExpectSuccess(RunIn("run start.qvf --seed 7 --steps 10 --history h.qvh -o end.qvf", run), "run");
    std::ofstream(run / "notes.qvh") << "not a history";
    struct Case {
        std::string File;
        std::string Message;
    };
    const Case cases[] = {
        {"h.qvh", "its last state (clock 10) is not the surface being run"},  // start.qvf is clock 0
        {"notes.qvh", "an existing file that is not a history"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const auto before = test::ReadBytes(run / c.File);
        const test::CliOutcome o = RunIn("run start.qvf --seed 7 --steps 5 --history " + c.File + " -o out.qvf", run);
        EXPECT_EQ(o.ExitCode, 1);
        EXPECT_NE(o.Stderr.find(c.Message), std::string::npos) << o.Stderr;
        EXPECT_TRUE(before == test::ReadBytes(run / c.File));
        EXPECT_FALSE(fs::exists(run / "out.qvf"));
    }
}

// Offsets of the records of a history written with a keyframe every 20
// steps over 60: header, segment, keyframes at 0, 20, 40 and 60, reach.
std::vector<size_t> RecordOffsets(const std::vector<uint8_t>& bytes) {
    std::vector<size_t> offsets;
    for (size_t at = 16; at + 12 <= bytes.size();) {
        offsets.push_back(at);
        const uint32_t length = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                                uint32_t(bytes[at + 3]) << 24;
        at += 12 + length;
    }
    return offsets;
}

TEST(HistoryDamage, ServesTheIntactRecordsAndNamesTheFirstDamagedOne) {
    test::ScratchFolder run("qv-history-damage");
    ExpectSuccess(RunIn("init --seed 5 --size 60x40 -o start.qvf", run), "init");
    ExpectSuccess(RunIn("run start.qvf --seed 7 --steps 60 --history h.qvh --keyframe-every 20 -o end.qvf", run),
                  "run");
    const auto whole = test::ReadBytes(run / "h.qvh");
    const std::vector<size_t> records = RecordOffsets(whole);
    ASSERT_EQ(records.size(), 6u);  // segment, four keyframes, reach
    // Record 4 is the keyframe at clock 40.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(records[3] + 1000));
    std::vector<uint8_t> flipped = whole;
    flipped[records[3] + 500] ^= 0x10;
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Damage;
    };
    const Case cases[] = {
        {"cut", cut, "record 4 at byte " },
        {"flipped", flipped, "record 4 at byte "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(run / "d.qvh", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.Bytes.data()), std::streamsize(c.Bytes.size()));
        // Clock 15 lies before the keyframe at 20, which is intact; the
        // whole history gives the same surface there.
        const test::CliOutcome served = RunIn("at d.qvh --clock 15 -o served.qvf", run);
        EXPECT_EQ(served.ExitCode, 0) << served.Stderr;
        EXPECT_NE(served.Stderr.find(c.Damage), std::string::npos) << served.Stderr;
        ExpectSuccess(RunIn("at h.qvh --clock 15 -o whole.qvf", run), "at the whole history");
        const auto wholeAt15 = test::ReadBytes(run / "whole.qvf");
        ASSERT_FALSE(wholeAt15.empty());
        // The two differ only in the stored path, served.qvf against whole.qvf.
        EXPECT_EQ(test::ReadBytes(run / "served.qvf").size(), wholeAt15.size());
        // Beyond the keyframe at 20 the run is not known to have gone:
        // refused, no output.
        const test::CliOutcome refused = RunIn("at d.qvh --clock 30 -o refused.qvf", run);
        EXPECT_EQ(refused.ExitCode, 1);
        EXPECT_NE(refused.Stderr.find("clock 30 is outside clocks 0 to 20"), std::string::npos) << refused.Stderr;
        EXPECT_FALSE(fs::exists(run / "refused.qvf"));
        fs::remove(run / "served.qvf");
    }
    // A damaged header serves nothing.
    std::vector<uint8_t> header = whole;
    header[5] ^= 1;
    std::ofstream(run / "d.qvh", std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    const test::CliOutcome o = RunIn("at d.qvh --clock 1 -o refused.qvf", run);
    EXPECT_EQ(o.ExitCode, 1);
    EXPECT_NE(o.Stderr.find("Invalid History File"), std::string::npos) << o.Stderr;
    EXPECT_FALSE(fs::exists(run / "refused.qvf"));
}

TEST(HistoryClock, OneOutsideIsRefusedNamingTheRange) {
    test::ScratchFolder run("qv-history-outside");
    ExpectSuccess(RunIn("init --seed 5 --size 60x40 -o start.qvf", run), "init");
    ExpectSuccess(RunIn("run start.qvf --seed 7 --steps 12 --history h.qvh -o end.qvf", run), "run");
    for (const char* clock : {"13", "2147483647"}) {
        SCOPED_TRACE(clock);
        const test::CliOutcome o = RunIn(std::string("at h.qvh --clock ") + clock + " -o out.qvf", run);
        EXPECT_EQ(o.ExitCode, 1);
        EXPECT_NE(o.Stderr.find(std::string("clock ") + clock + " is outside clocks 0 to 12"), std::string::npos)
            << o.Stderr;
        EXPECT_FALSE(fs::exists(run / "out.qvf"));
    }
}

}  // namespace
}  // namespace qv
