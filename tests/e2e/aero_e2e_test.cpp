// End to end through the engine binary: SOL AERO on a CGNS flow model. The structured block
// of 3 x 3 x 2 points becomes a lens of four hexahedra with its k = 1 face (z = 30) as the
// entrance surface and its k = 2 face (z = 60) as the exit surface; the same block with a
// vertex density solution is the disturbance file. The density of point (i, j, k) is
// i + 3 (j - 1) + 9 (k - 1), linear in z along every path, so the mean density of the path
// from entrance grid (i, j) is i + 3 (j - 1) + 4.5 and the constant law K gives the path
// difference K (Davg - w) T / lambda.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../model/cgns_fixture.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex::testing::e2e {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

void aeroe2e_files(const TempDir& dir)
{
    CgnsFixtureSpec spec;
    spec.unstructured = false;
    spec.ni = 3, spec.nj = 3, spec.nk = 2;
    spec.solutions = {{"FlowSolution"}};
    writecgnsfixture((dir.path / "model.cgns").string(), spec);
    writecgnsfixture((dir.path / "dist.cgns").string(), spec);
}

std::vector<std::string> aeroe2e_deck(const std::string& diag, const std::vector<std::string>& more)
{
    std::vector<std::string> d = {"OUTNAME%gas",
                                  card({"SOL", "AERO", "0.0005", "SAG", "LIN"}),
                                  card({"FEAPROG", "CGNS", "MM", "PATRAN"}),
                                  "MODFILE%model.cgns",
                                  "DFFILE% dist.cgns",
                                  card({"DIAGPRT", diag}),
                                  card({"DISTYP", "NO", "ALL"}),
                                  card({"CORD2R", "10", "0", "0.", "0.", "30.", "0.", "0.", "31."}),
                                  card({"", "1.", "0.", "30."}),
                                  card({"CORD2R", "20", "0", "0.", "0.", "60.", "0.", "0.", "61."}),
                                  card({"", "1.", "0.", "60."}),
                                  card({"MAT", "5", "GAS", "ISO", "NONE", "NONE", "ISO", "NONE"}),
                                  card({"MATN1", "5", "1.0"}),
                                  card({"MATAO1", "5", "1.E-4"}),
                                  card({"SURFACE", "1", "FACE", "PROP", "10", "", "", "5"}),
                                  card({"SURDEF", "1", "101"}),
                                  card({"FITPOLY", "1", "ZFR", "1"}),
                                  card({"SURFACE", "2", "EXIT", "PROP", "20"}),
                                  card({"SURDEF", "2", "102"}),
                                  card({"LENS", "1", "GAS", "PROP", "1", "2", "10", "9.0"}),
                                  card({"LENDEF", "1", "100"})};
    d.insert(d.end(), more.begin(), more.end());
    return d;
}

TEST(AeroEndToEnd, ConstantLawIntegratesTheFlowDensity)
{
    TempDir dir;
    aeroe2e_files(dir);
    writelines(dir.path / "gas.dat", aeroe2e_deck("HIGH", {}));
    auto run = runbinary(dir.path, {"gas.dat"});
    const std::string rep = readfile(dir.path / "gas.fit");
    EXPECT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(run.screen.find("  Begin aero integration solid#  ="), std::string::npos) << run.screen;
    EXPECT_NE(rep.find("  Begin aero integration of 3D Solid\n  Lens#       =   1 LenID=       1  #steps =   10"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("   Matao= 1.000E-04\n"), std::string::npos) << rep;
    // Grid 5 (i = 2, j = 2): Davg 9.5, OPD 1e-4 x 0.5 x 30 / 0.0005 = 3 waves; grid 1: Davg 5.5,
    // OPD -1e-4 x 3.5 x 30 / 0.0005 = -21 waves.
    EXPECT_NE(rep.find("\n         5   1   0  0.300E+02  0.950E+01  0.300E+01\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("\n         1   1   0  0.300E+02  0.550E+01 -0.210E+02\n"), std::string::npos) << rep;
    EXPECT_EQ(rep.find("NOT found"), std::string::npos) << rep;
    EXPECT_NE(run.screen.find("   Begin Polynomial Fit"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex::testing::e2e
