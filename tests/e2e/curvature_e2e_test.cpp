// End to end through the engine binary: the bundled example's mirror, asked to remove its
// change of radius before the polynomial fit, gets the curvature table of the chosen
// method in the report and the run still ends normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

// The example deck with its SUBT card replaced and extra cards appended.
void writedeck(const fs::path& dir, const std::string& subt, const std::string& extra)
{
    std::ifstream in(fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit" / "example.dat");
    std::ofstream out(dir / "example.dat");
    for (std::string line; std::getline(in, line);) out << (line.rfind("SUBT", 0) == 0 ? subt : line) << '\n';
    out << extra;
}

struct Method {
    const char* name;
    const char* subt;
    const char* extra;
    const char* title;
    const char* table;
};

class CurvatureEndToEnd : public ::testing::TestWithParam<Method> {};

TEST_P(CurvatureEndToEnd, ReportHoldsTheCurvatureTable)
{
    const Method m = GetParam();
    testing::TempDir dir;
    for (const char* f : {"example.bdf", "example.pch"})
        fs::copy_file(fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit" / f, dir.path / f);
    writedeck(dir.path, m.subt, m.extra);
    const auto run = testing::runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::string rep = testing::readfile(dir.path / "example.fit");
    const std::size_t at = rep.find(m.title);
    ASSERT_NE(at, std::string::npos) << rep;
    EXPECT_NE(rep.find(m.table, at), std::string::npos) << rep.substr(at);
    EXPECT_LT(at, rep.find("  After after any RB and dRoC subtraction"));
    EXPECT_EQ(rep.find("NaN"), std::string::npos);
    EXPECT_EQ(rep.find("nan"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, CurvatureEndToEnd,
    ::testing::Values(Method{"droc3d", "SUBT    1       ALL     ROC3D", "",
                             "  INPUT SURFACE: Radius of Curvature Calculation (FE Units=mm)",
                             "     SID LID         dRoC          dTz          dRx          dRy"},
                      Method{"rocpower", "SUBT    1       ALL     ROC1D", "PARAM   OLDROC  YES\n",
                             "  INPUT SURFACE: Radius of Curvature / Power Calculation (FE Units=mm)",
                             "     dRoC(3D) = CoC OFF-Axis"},
                      Method{"calcroc", "SUBT    1       ALL     ROC3D", "PARAM   OLDROC  V18B\n",
                             "  INPUT SURFACE: Radius of Curvature change  (FE Units=mm)",
                             "     SID LID         dRoC          dTz          dRx          dRy"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marvex
