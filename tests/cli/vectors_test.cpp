// The engine must reproduce each reference surface in every compared field.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "cli_runner.h"

namespace qv {

namespace {

const std::string Vectors = QV_VECTORS_DIR;

// A reference surface's bytes; a missing or empty file is a failure of the
// test that asked, never an empty vector indexed later.
std::vector<uint8_t> ReferenceBytes(const std::string& name) {
    const std::string path = Vectors + "/" + name;
    std::vector<uint8_t> bytes = test::ReadBytes(path);
    if (bytes.size() < 1024) ADD_FAILURE() << "reference surface missing or unreadable: " << path;
    return bytes;
}

uint32_t Word(const std::vector<uint8_t>& b, size_t offset) {
    uint32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

// Block bytes that are not compared: window and start-up settings, the pan,
// the always-zero word, the path and the notes.
bool IsIgnoredBlockByte(size_t i) {
    return (i >= 12 && i < 16) || (i >= 20 && i < 28) || (i >= 48 && i < 52) || i == 62 || i == 82 ||
           i == 134 || i == 135 || i >= 191;
}

// Returns the first difference in the compared fields, or an empty string.
std::string FirstDifference(const std::vector<uint8_t>& mine, const std::vector<uint8_t>& ref) {
    if (mine.size() != ref.size()) return "file length " + std::to_string(mine.size()) + " vs " + std::to_string(ref.size());
    const char* header[] = {"rows", "columns", "biot size"};
    for (int i = 0; i < 3; ++i)
        if (Word(mine, 4 + 4 * i) != Word(ref, 4 + 4 * i)) return header[i];
    if (Word(mine, 24) != Word(ref, 24)) return "clock";
    for (size_t i = 0; i < 996; ++i)
        if (!IsIgnoredBlockByte(i) && mine[28 + i] != ref[28 + i]) return "parameter block byte " + std::to_string(i);
    const size_t cells = size_t(Word(ref, 4)) * Word(ref, 8);
    for (size_t k = 0; k < cells; ++k)
        if (std::memcmp(mine.data() + 1024 + 140 * k, ref.data() + 1024 + 140 * k, 140) != 0)
            return "genome of cell " + std::to_string(k);
    const char* arrays[] = {"Energy", "Hormone", "Alive", "MutationRate", "BirthStamp", "Pregnancy", "BoostMap"};
    size_t offset = 1024 + 140 * cells;
    for (const char* name : arrays) {
        for (size_t k = 0; k < cells; ++k)
            if (Word(mine, offset + 4 * k) != Word(ref, offset + 4 * k))
                return std::string(name) + " of cell " + std::to_string(k);
        offset += 4 * cells;
    }
    return "";
}

struct VectorCase {
    const char* produce;
    const char* from;  // copied into the scratch folder as FILE; empty for init
    const char* arguments;
};

}  // namespace

// Run with the step the program chooses and with each variant forced (a
// variant this processor lacks is refused and the choice runs instead).
TEST(ReferenceSurfaces, EngineReproducesEveryOne) {
    const VectorCase cases[] = {
        {"init-m0-s1-48x32.qvf", "", "init --mode 0 --seed 1 --size 48x32 --out FILE"},
        {"init-m1-s3-48x32.qvf", "", "init --mode 1 --seed 3 --size 48x32 --out FILE"},
        {"init-m3-s6-32x32.qvf", "", "init --mode 3 --seed 6 --size 32x32 --out FILE"},
        {"run-m0-s1-then-s2-100steps.qvf", "init-m0-s1-48x32.qvf", "run FILE --seed 2 --steps 100"},
        {"run-hormones-genders-s4-150steps.qvf", "in-hormones-genders.qvf", "run FILE --seed 4 --steps 150"},
        {"run-budding-s5-77777picks.qvf", "in-budding.qvf", "run FILE --seed 5 --picks 77777"},
    };
    for (const char* environment : {"", "QUILVANE_STEP=scalar", "QUILVANE_STEP=sse4", "QUILVANE_STEP=avx2"}) {
        for (const VectorCase& c : cases) {
            test::ScratchFolder scratch("qv-vectors");
            const std::string file = scratch / "surface.qvf";
            if (*c.from) {
                std::error_code error;
                std::filesystem::copy_file(Vectors + "/" + c.from, file, error);
                ASSERT_FALSE(error) << "reference input " << c.from << ": " << error.message();
            }
            std::string arguments = c.arguments;
            arguments.replace(arguments.find("FILE"), 4, "'" + file + "'");
            const test::CliOutcome o = test::RunCli(arguments, scratch, environment);
            ASSERT_EQ(o.ExitCode, 0) << c.produce << ": " << o.Stderr;
            const std::vector<uint8_t> reference = ReferenceBytes(c.produce);
            ASSERT_FALSE(reference.empty());
            EXPECT_EQ(FirstDifference(test::ReadBytes(file), reference), "")
                << c.produce << " " << environment;
        }
    }
}

TEST(ReferenceSurfaces, AnUnknownStepIsRefusedAndChangesNothing) {
    test::ScratchFolder scratch("qv-vectors");
    const std::string file = scratch / "surface.qvf";
    std::error_code error;
    std::filesystem::copy_file(Vectors + "/init-m0-s1-48x32.qvf", file, error);
    ASSERT_FALSE(error) << error.message();
    const test::CliOutcome o = test::RunCli("run '" + file + "' --seed 2 --steps 100", scratch, "QUILVANE_STEP=fastest");
    ASSERT_EQ(o.ExitCode, 0) << o.Stderr;
    EXPECT_NE(o.Stderr.find("QUILVANE_STEP=fastest: unknown step"), std::string::npos) << o.Stderr;
    EXPECT_EQ(FirstDifference(test::ReadBytes(file), ReferenceBytes("run-m0-s1-then-s2-100steps.qvf")), "");
}

TEST(ReferenceSurfaces, ComparisonSeesAChangedField) {
    // guards the comparison itself: one flipped bit in a compared array is found
    auto ref = ReferenceBytes("run-m0-s1-then-s2-100steps.qvf");
    ASSERT_GE(ref.size(), size_t(1024));
    auto changed = ref;
    changed[changed.size() - 4 * 48 * 32 * 3] ^= 1;  // a Pregnancy... BirthStamp word near the end
    EXPECT_NE(FirstDifference(changed, ref), "");
    changed = ref;
    changed[28 + 200] ^= 1;  // inside the path: not compared
    EXPECT_EQ(FirstDifference(changed, ref), "");
}

}  // namespace qv
