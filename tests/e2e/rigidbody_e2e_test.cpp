// End to end through the engine binary: the bundled example's fitting run prints the
// rigid-body motion of its mirror after the radial correction and after the subtraction.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

TEST(RigidBodyEndToEnd, ExampleReportsTheMirrorsRigidBodyMotion)
{
    testing::TempDir dir;
    for (const char* f : {"example.dat", "example.bdf", "example.pch"})
        fs::copy_file(fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit" / f, dir.path / f);
    const auto run = testing::runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("  Begin Rigid Body calc on Disturbance"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("  Subtract Rigid Body Motion"), std::string::npos);
    const std::string rep = testing::readfile(dir.path / "example.fit");
    const std::size_t after = rep.find("  INPUT SURFACE: AFTER radial correction");
    const std::size_t final = rep.find("  After after any RB and dRoC subtraction");
    ASSERT_NE(after, std::string::npos) << rep;
    ASSERT_NE(final, std::string::npos);
    EXPECT_LT(after, final);
    EXPECT_NE(rep.find("     Results are in FE Units=mm"), std::string::npos);
    // One row of the mirror (SID 1) for its first case, six numbers in 1PE11.3.
    const std::regex row("\n       1   1 0( [ -][0-9]\\.[0-9]{3}E[-+][0-9]{2}){6}\n");
    EXPECT_TRUE(std::regex_search(rep.substr(final), row)) << rep.substr(final);
}

}  // namespace
}  // namespace marvex
