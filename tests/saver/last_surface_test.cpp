// The surface the saver shows by default: the one the desktop program's
// configuration file names, relative to the folder the file lies in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "saver/saver_engine.h"
#include "desktop_config.h"
#include "saver_process.h"
#include "store/config_file.h"

namespace qv::saver {
namespace {

namespace fs = std::filesystem;

struct NamedCase {
    const char* Stored;    // LastSurfacePath in the file; nullptr: no file at all
    const char* Expected;  // "@" stands for the configuration's folder
};

void PrintTo(const NamedCase& c, std::ostream* out) { *out << (c.Stored ? c.Stored : "(no file)"); }

class LastSurface : public ::testing::TestWithParam<NamedCase> {};

INSTANTIATE_TEST_SUITE_P(Table, LastSurface,
                         ::testing::Values(NamedCase{"last.qvf", "@/last.qvf"},
                                           NamedCase{"sub/../other.qvf", "@/other.qvf"},
                                           NamedCase{"/srv/surfaces/big.qvf", "/srv/surfaces/big.qvf"},
                                           NamedCase{"", ""}, NamedCase{nullptr, ""}));

TEST_P(LastSurface, IsTheOneTheConfigurationNames) {
    test::Scratch scratch;
    if (GetParam().Stored) {
        ASSERT_TRUE(test::WriteDesktopConfiguration(scratch.Path(), GetParam().Stored));
    }
    std::string expected = GetParam().Expected;
    if (expected.starts_with("@")) expected = scratch.Path().string() + expected.substr(1);
    EXPECT_EQ(LastSurfaceNamedBy(scratch / ConfigFileName), expected);
}

TEST(LastSurfaceFile, NotAConfigurationNamesNone) {
    test::Scratch scratch;
    std::ofstream(scratch / ConfigFileName) << std::string(2000, 'x');
    EXPECT_EQ(LastSurfaceNamedBy(scratch / ConfigFileName), "");
}

}  // namespace
}  // namespace qv::saver
