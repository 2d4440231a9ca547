// End to end through the engine binary: a FIT deck on a 3 x 3 quad surface whose grids
// give their results in a turned CORD2R, with a datum plate below it. Two punch subcases
// move the whole model along z; DLCOMB entries combine them into load cases LID 20 and
// LID 10; the datum's motion is reported, written as Zemax datum files and subtracted, so
// the surface is left standing still in the punch copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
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

// The number that follows the first line beginning with `head`.
double valueafter(const std::string& text, const std::string& head)
{
    const std::size_t at = text.find("\n" + head);
    if (at == std::string::npos) return 1e300;
    return std::stod(text.substr(at + 1 + head.size()));
}

// The quad surface with the datum plate's property, and the plate.
std::vector<std::string> combdatume2e_model()
{
    std::vector<std::string> l = quadsurfacecards({card({"PSHELL", "2", "1", "1."})});
    // The datum plate, 10 below the surface.
    l.push_back(card({"GRID", "201", "0", "0.", "0.", "-10."}));
    l.push_back(card({"GRID", "202", "0", "30.", "0.", "-10."}));
    l.push_back(card({"GRID", "203", "0", "30.", "30.", "-10."}));
    l.push_back(card({"GRID", "204", "0", "0.", "30.", "-10."}));
    l.push_back(card({"CQUAD4", "20", "2", "201", "202", "203", "204"}));
    l.push_back("ENDDATA");
    return l;
}

// Subcase sc moves every grid by T3 = sc / 1000.
std::vector<std::string> combdatume2e_punch()
{
    std::vector<std::string> l;
    for (int sc = 1; sc <= 2; ++sc) {
        for (const std::string& h : punchdisphead(sc)) l.push_back(h);
        std::vector<int> grids;
        for (int n = 101; n <= 116; ++n) grids.push_back(n);
        for (int n = 201; n <= 204; ++n) grids.push_back(n);
        for (int g : grids) punchdisp(l, g, {0.0, 0.0, 1e-3 * sc, 0.0, 0.0, 0.0});
    }
    return l;
}

TEST(CombDatumEndToEnd, CombinedLoadCasesLoseTheDatumMotion)
{
    TempDir dir;
    writelines(dir.path / "quad.bdf", combdatume2e_model());
    writelines(dir.path / "quad.pch", combdatume2e_punch());
    writelines(dir.path / "quad.dat",
               {"OUTNAME%quad", card({"SOL", "FIT", "0.6328", "SAG", "LIN"}), card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
                card({"OPTPROG", "ZEMAX", "MM"}), card({"OUTOPT", "YES"}), "MODFILE%quad.bdf", "DFFILE% quad.pch",
                card({"DIAGPRT", "STD"}), card({"PARAM", "OUTNAS", "YES"}), card({"DISTYP", "YES", "ALL"}),
                card({"DLCOMB", "20", "1", "1.0"}), card({"DLCOMB", "10", "2", "0.5"}), card({"DLCOMB", "20", "2"}),
                card({"SURFACE", "1", "QUAD", "PROP", "7"}), card({"SURDEF", "1", "1"}),
                card({"DATUM", "PROP", "0", "5", "SURF"}), card({"DATDEF", "2"})});
    auto run = runbinary(dir.path, {"quad.dat"});
    const std::string rep = readfile(dir.path / "quad.fit");
    // OUTOPT asks for the Zemax macros of the fitting run as well: the run writes them and
    // ends normally.
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rep.find("  # LinComb Dist cases  =        2\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("      1       20   FEA         2     1   1.0000E+00   1.0000E+00   1.0000E+00\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("      2       10   FEA         2     1   1.0000E+00   1.0000E+00   5.0000E-01\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("  AVERAGE RIGID BODY MOTION of DATUM\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find(padto(" **Warning: Datum RB motion subtracted from ", 80) + "\n" + padto("   all results", 80)),
              std::string::npos)
        << rep;

    // The datum files of the two load cases: the fitted despace (to rounding) and no tilt
    // to speak of.
    const std::string zpl1 = readfile(dir.path / "quad_datum_c001.zpl");
    EXPECT_EQ(zpl1.rfind("!\n! Optic # =   5    OpticLabel=DATUM   \ndz = ", 0), 0u) << zpl1;
    EXPECT_NEAR(valueafter(zpl1, "dz ="), 3e-3, 1e-15) << zpl1;
    EXPECT_NE(zpl1.find("\nSURP 005, BOR, 0\nSURP 005, BDX, "), std::string::npos) << zpl1;
    EXPECT_NEAR(valueafter(zpl1, "SURP 005, BTX,"), 0.0, 1e-15) << zpl1;
    EXPECT_NE(zpl1.find("\nSURP 005, APU, 0\nSURP 004, THIC, THIC(004)+dz\n"), std::string::npos) << zpl1;
    EXPECT_NEAR(valueafter(readfile(dir.path / "quad_datum_c002.zpl"), "dz ="), 1e-3, 1e-15);
    EXPECT_FALSE(fs::exists(dir.path / "quad_datum_c003.zpl"));

    // The surface moved with the datum: nothing is left in the copy of the load cases.
    const std::string copy = readfile(dir.path / "quad_copy.pch");
    EXPECT_NE(copy.find("$SUBCASE ID =          20\n"), std::string::npos) << copy;
    EXPECT_NE(copy.find("$SUBCASE ID =          10\n"), std::string::npos) << copy;
    EXPECT_NE(copy.find("$TITLE   =Linear Combination of Input Cases"), std::string::npos) << copy;
    std::istringstream in(copy);
    int values = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '$') continue;
        for (std::size_t at : {23u, 41u, 59u}) {
            EXPECT_NEAR(std::stod(l.substr(at, 13)), 0.0, 1e-15) << l;
            ++values;
        }
    }
    EXPECT_EQ(values, 2 * 20 * 6);
}

}  // namespace
}  // namespace marvex
