// End to end through the engine binary: a flat disc whose punched sag holds a known
// defocus and astigmatism is fitted with Zernikes, and with OUTOPT YES and OPTPROG ZEMAX
// the run writes one Zemax surface macro per case with the fitted surface in Zemax's
// numbering and normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "../optics/zmxrunfixture.hpp"
#include "../poly/fitsupport.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::cardline;

// Builds the displacement rows of one subcase. The row counter belongs to the caller, so the calls
// for both subcases draw on the same count.
std::string zemaxpunch(int subcase, const std::vector<testing::e2e::DiscNode>& nodes, double defocus, double astig, int& line)
{
    // The 100.0 goes together with the disc size given to discnodes and the 100. on the FITPOLY
    // card. With another radius the same surface would have other coefficients, and the expected
    // values would no longer hold.
    const FitFamily fam{10, 100.0, 0.0, 0.0, false};
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = CASE " + std::to_string(subcase)) + row("$SUBTITLE=") + row("$LABEL   =") +
                    row("$DISPLACEMENTS") + row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(subcase));
    for (const auto& n : nodes) {
        // A constant 1.0e-3 is added to the two terms, so the fit has to separate it from the
        // defocus that the test checks.
        const double z = 1.0e-3 + testing::termvalue(fam, 2, 0, defocus, 0.0, n.x, n.y, 0.0) +
                         testing::termvalue(fam, 2, 2, astig, 0.0, n.x, n.y, 0.0);
        char b[100];
        // Seven significant digits round a sag of a few 1e-3 by at most 5e-10, which stays below
        // the 1e-8 tolerance on the fitted coefficient.
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
        p += row(b);
        p += row("-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00");
    }
    return p;
}

TEST(ZemaxEndToEnd, FittedDiscGetsOneSurfaceMacroPerCase)
{
    TempDir dir;
    // The 8 and 24 must be the same in discnodes and discmodel, as the model is built on these
    // nodes.
    const auto nodes = testing::e2e::discnodes(100.0, 8, 24);
    writefile(dir.path / "disc.bdf", testing::e2e::discmodel("$ flat disc", nodes, 8, 24, [](double, double) { return 0.0; }));
    int line = 1;
    // The cases differ in the size and sign of the defocus, so a macro written with the other
    // case's surface, or with a lost sign, fails the check below.
    writefile(dir.path / "disc.pch", zemaxpunch(1, nodes, 4.0e-3, -2.5e-3, line) + zemaxpunch(2, nodes, -1.5e-3, 0.0, line));
    const std::string deck = "$ flat disc to Zemax\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) +
                             cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "ZEMAX", "MM"}) +
                             cardline({"OUTOPT", "YES"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) +
                             cardline({"SURFACE", "1", "DISC", "PROP", "0", "3"}) + cardline({"SURDEF", "1", "1"}) +
                             cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
                             cardline({"SUBT", "1", "ALL", "NONE"});
    writefile(dir.path / "disc.dat", deck);
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    // Amplitudes of the defocus as punched, indexed by load case minus one.
    const double wants[] = {4.0e-3, -1.5e-3};
    for (int lc : {1, 2}) {
        // The fixed "c00" suits case numbers of one digit.
        const std::string name = "disc_zmx_sur_c00" + std::to_string(lc) + ".zpl";
        const std::string text = readfile(dir.path / name);
        ASSERT_FALSE(text.empty()) << name;
        const auto lines = testing::splitlines(text);
        testing::expectzplsyntax(lines, name);
        EXPECT_TRUE(testing::contains(lines, "! Loadcase (LID) =   " + std::to_string(lc)));
        EXPECT_TRUE(testing::contains(lines, "B$=\"SZERNSAG\""));
        EXPECT_TRUE(testing::contains(lines, "SURP 003,EDVA, 1.000000000000000E+02,    2"));
        // Noll 4, the defocus, in RMS normalisation: the amplitude divided by sqrt(3)
        static const std::regex noll4(R"(^SURP 003,EDVA,(.{22}),    6$)");
        std::smatch m;
        // Without this flag a macro that lacks the Noll 4 line would pass, because the loop would
        // then check nothing.
        bool seen = false;
        for (const std::string& l : lines)
            if (std::regex_match(l, m, noll4)) {
                seen = true;
                // Over the unit disc 2ρ²−1 has an RMS of 1/√3, so the term scaled to RMS 1 needs a
                // coefficient smaller by √3. Case 1 expects 4.0e-3/√3, about 2.3094e-3, and case 2
                // about −8.6603e-4. The captured field may start with blanks, which std::stod
                // skips.
                EXPECT_NEAR(std::stod(m[1]), wants[lc - 1] / std::sqrt(3.0), 1e-8) << name;
            }
        EXPECT_TRUE(seen) << text;
    }
    // Two subcases must leave no macro for a third case, and this deck must leave no disc_zmx_rbo
    // file for case 1 either.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "disc_zmx_sur_c003.zpl"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "disc_zmx_rbo_c001.zpl"));
}

}  // namespace
}  // namespace marvex
