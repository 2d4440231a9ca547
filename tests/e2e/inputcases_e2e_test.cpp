// End to end through the engine binary: a FIT deck on a flat 3 x 3 quad surface whose
// disturbances come from a vector file, a polynomial row, a CSV hit map with its
// visualisation files and a Zernike coefficient file, no FE results at all: the case
// counts and the load-case table of the report, the punch copy of the four cases, and a
// bad hit map ending the run with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

std::vector<std::string> inputcasese2e_deck(const std::string& hitfile)
{
    return {"OUTNAME%quad",
            card({"SOL", "FIT", "0.6328", "SAG", "LIN"}),
            card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
            "MODFILE%quad.bdf",
            "VECFILE%quad.vec",
            card({"DIAGPRT", "STD"}),
            card({"PARAM", "OUTNAS", "YES"}),
            card({"DISTYP", "NO", "NONE", "RANGES", "DATA", "FILE", "FILE"}),
            card({"DVCASE", "5", "5", "1.0", "", "0", "FEA"}),
            card({"SURFACE", "1", "QUAD", "PROP", "7"}),
            card({"SURDEF", "1", "1"}),
            card({"DPPRM", "1", "ZRN", "SAG", "AB"}),
            card({"DPINP", "3", "1", "0", "0", "0.002", "0."}),
            card({"DHINP", "8", "1", "SAG", "CSV", "1.0", "", "", "CENTER"}),
            card({"", "4", "4", "0.", "30.", "0.", "30.", "-1", "YES"}),
            "        " + hitfile,
            card({"DZINP", "40", "1", "SAG", "ZRN", "1.0", "1", "", "-1"}),
            "        quad.int"};
}

void inputs(const fs::path& dir)
{
    writelines(dir / "quad.bdf", quadbdf());
    std::vector<std::string> vec = {"$ Vector case title"};
    for (int g = 101; g <= 116; ++g) vec.push_back("5 " + std::to_string(g) + " 0.0 0.0 0.003");
    writelines(dir / "quad.vec", vec);
    // Pixel (column c, row r) at the grid 101 + c + 4 r holds 0.001 (c + 4 r).
    std::vector<std::string> csv;
    for (int r = 0; r < 4; ++r) {
        std::string line;
        for (int c = 0; c < 4; ++c) line += fmt("(F8.4,A)", {0.001 * (c + 4 * r), ","});
        csv.push_back(line);
    }
    writelines(dir / "quad.csv", csv);
    writelines(dir / "quad.int", {"Piston from a Zernike file", "ZRN 1", "0.001"});
}

TEST(InputCasesEndToEnd, VectorPolynomialHitMapAndZernikeCasesReachTheReportAndThePunchCopy)
{
    TempDir dir;
    inputs(dir.path);
    writelines(dir.path / "quad.dat", inputcasese2e_deck("quad.csv"));
    auto run = runbinary(dir.path, {"quad.dat"});
    const std::string rep = readfile(dir.path / "quad.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    for (const char* line : {"  # VEC Disturbance case=        1\n", "  # POL Disturbance case=        1\n",
                             "  # HIT Disturbance case=        1\n", "  # ZIN Disturbance case=        1\n",
                             "  Total # Dist to Fit   =        4\n"})
        EXPECT_NE(rep.find(line), std::string::npos) << line << rep;
    const std::string copy = readfile(dir.path / "quad_copy.pch");
    // Grid 106 in the four cases: the vector's 0.003 along z (the turned CD keeps z), the
    // polynomial piston of 0.002 waves, the hit-map pixel 0.005, the Zernike piston 0.001.
    for (const char* t3 : {"3.000000E-03", "1.265600E-03", "5.000000E-03", "1.000000E-03"})
        EXPECT_NE(copy.find(std::string("       106       G      0.000000E+00      0.000000E+00      ") + t3),
                  std::string::npos)
            << t3 << "\n"
            << copy;
    const std::string bdf = readfile(dir.path / "quad_vis_dh008.bdf");
    // The map is in the surface FCID, the vertex frame CORD2R 7, written ahead of the grids.
    EXPECT_NE(bdf.find("CORD2R         7       0"), std::string::npos) << bdf;
    EXPECT_NE(bdf.find("GRID     1004004       7"), std::string::npos) << bdf;
    EXPECT_TRUE(fs::exists(dir.path / "quad_vis_dh008.nod"));
}

TEST(InputCasesEndToEnd, AHitMapThatEndsEarlyStopsTheRun)
{
    TempDir dir;
    inputs(dir.path);
    writelines(dir.path / "short.csv", {"0.1, 0.2, 0.3"});
    writelines(dir.path / "quad.dat", inputcasese2e_deck("short.csv"));
    auto run = runbinary(dir.path, {"quad.dat"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find("**Error: End-of-File before all data read"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("short.csv"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex
