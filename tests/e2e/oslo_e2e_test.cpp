// End to end through the engine binary: a flat disc whose punched sag holds a known
// defocus and astigmatism is fitted with Fringe Zernikes, and with OUTOPT YES and OPTPROG
// OSLO the run writes one OSLO command file per case: with SAG the rigid-body commands and
// the "ZSX" surface polynomial whose coefficients read back as the punched terms, with
// NORM the rigid-body commands and an interferogram file beside the command file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../optics/oslofixture.hpp"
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

std::string oslopunch(int subcase, const std::vector<testing::e2e::DiscNode>& nodes, double defocus, double astig, int& line)
{
    const FitFamily fam{10, 100.0, 0.0, 0.0, false};
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = CASE " + std::to_string(subcase)) + row("$SUBTITLE=") + row("$LABEL   =") +
                    row("$DISPLACEMENTS") + row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(subcase));
    for (const auto& n : nodes) {
        const double z = 1.0e-3 + testing::termvalue(fam, 2, 0, defocus, 0.0, n.x, n.y, 0.0) +
                         testing::termvalue(fam, 2, 2, astig, 0.0, n.x, n.y, 0.0);
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
        p += row(b);
        p += row("-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00");
    }
    return p;
}

TEST(OsloEndToEnd, FittedDiscGetsCommandAndInterferogramFiles)
{
    const double defocus[] = {4.0e-3, -1.5e-3}, astig[] = {-2.5e-3, 0.0};
    for (const char* comp : {"SAG", "NORM"}) {
        SCOPED_TRACE(comp);
        TempDir dir;
        const auto nodes = testing::e2e::discnodes(100.0, 8, 24);
        writefile(dir.path / "disc.bdf",
                  testing::e2e::discmodel("$ flat disc", nodes, 8, 24, [](double, double) { return 0.0; }));
        int line = 1;
        writefile(dir.path / "disc.pch", oslopunch(1, nodes, defocus[0], astig[0], line) +
                                             oslopunch(2, nodes, defocus[1], astig[1], line));
        const std::string deck =
            "$ flat disc to OSLO\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "FIT", "1.0", comp, "LIN"}) +
            cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "OSLO", "MM"}) +
            cardline({"OUTOPT", "YES"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) +
            cardline({"SURFACE", "1", "DISC", "PROP", "0", "3"}) + cardline({"SURDEF", "1", "1"}) +
            cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZFR", "4", "2", "100."}) +
            cardline({"SUBT", "1", "ALL", "NONE"});
        writefile(dir.path / "disc.dat", deck);
        const auto run = runbinary(dir.path, {"disc.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        const bool sag = std::string(comp) == "SAG";
        for (int lc : {1, 2}) {
            const std::string c = "_c00" + std::to_string(lc);
            const auto lines = testing::splitlines(readfile(dir.path / ("disc_osl" + c + ".scp")));
            ASSERT_FALSE(lines.empty()) << c;
            testing::expectsclsyntax(lines, c);
            EXPECT_TRUE(testing::contains(lines, "//Loadcase (LID)=   " + std::to_string(lc)));
            EXPECT_EQ(testing::countlines(lines, "//" + std::string(78, '-')), 2);  // the case title, the surface
            EXPECT_TRUE(testing::contains(lines, "//Optic ID=   3    Optic Label=DISC            "));
            EXPECT_EQ(testing::contains(lines, "ASP( 3,ZSX, 36);"), sag);
            const std::string intname = "disc_sur_zfr_s003" + c + ".int";
            EXPECT_EQ(std::filesystem::exists(dir.path / intname), !sag);
            std::vector<double> fringe;
            if (sag) {
                for (const std::string& l : lines)
                    if (l.rfind("AS_(", 0) == 0) fringe.push_back(testing::sclvalue(l));
            } else {
                fringe = testing::expectintform(testing::splitlines(readfile(dir.path / intname)), intname);
            }
            ASSERT_EQ(fringe.size(), 37u);
            // Fringe 4 is the defocus and 5 the cosine astigmatism, in millimetres (waves of 1 mm).
            EXPECT_NEAR(fringe[3], defocus[lc - 1], 1e-7);
            EXPECT_NEAR(fringe[4], astig[lc - 1], 1e-7);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path / "disc_osl_c003.scp"));
    }
}

}  // namespace
}  // namespace marvex
