// End to end through the engine binary: a flat disc whose punched sag holds a known
// defocus and astigmatism is fitted with Zernikes, and with OUTOPT YES and OPTPROG CODEV
// the run writes one CODE V sequence file per case: with SAG the rigid-body block and the
// Zernike special surface, with NORM the rigid-body block and the attachment of an
// interferogram file whose coefficients read back as the punched terms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../optics/covintfixture.hpp"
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

std::string codevpunch(int subcase, const std::vector<testing::e2e::DiscNode>& nodes, double defocus, double astig, int& line)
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

TEST(CodevEndToEnd, FittedDiscGetsSequenceAndInterferogramFiles)
{
    const double defocus[] = {4.0e-3, -1.5e-3}, astig[] = {-2.5e-3, 0.0};
    for (const char* comp : {"SAG", "NORM"}) {
        SCOPED_TRACE(comp);
        TempDir dir;
        const auto nodes = testing::e2e::discnodes(100.0, 8, 24);
        writefile(dir.path / "disc.bdf",
                  testing::e2e::discmodel("$ flat disc", nodes, 8, 24, [](double, double) { return 0.0; }));
        int line = 1;
        writefile(dir.path / "disc.pch", codevpunch(1, nodes, defocus[0], astig[0], line) +
                                             codevpunch(2, nodes, defocus[1], astig[1], line));
        const std::string deck =
            "$ flat disc to CODE V\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "FIT", "1.0", comp, "LIN"}) +
            cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) +
            cardline({"OUTOPT", "YES"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) +
            cardline({"SURFACE", "1", "DISC", "PROP", "0", "3"}) + cardline({"SURDEF", "1", "1"}) +
            cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
            cardline({"SUBT", "1", "ALL", "NONE"});
        writefile(dir.path / "disc.dat", deck);
        const auto run = runbinary(dir.path, {"disc.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        const bool sag = std::string(comp) == "SAG";
        for (int lc : {1, 2}) {
            const std::string c = "_c00" + std::to_string(lc);
            const auto lines = testing::splitlines(readfile(dir.path / ("disc_cov_sur" + c + ".seq")));
            ASSERT_FALSE(lines.empty()) << c;
            EXPECT_TRUE(testing::contains(lines, "! Loadcase (LID) =   " + std::to_string(lc)));
            EXPECT_EQ(testing::countlines(lines, "! " + std::string(78, '-')), 4);  // three in the header, one for the surface
            EXPECT_TRUE(testing::contains(lines, "! CodeV # =   3    Optic Label=DISC            "));
            EXPECT_EQ(testing::contains(lines, "SPS ZRN S003"), sag);
            const std::string intname = "disc_sur_zrn_s003" + c + ".int";
            EXPECT_EQ(testing::contains(lines, "INT S003 L'DIS' '" + intname + "'"), !sag);
            EXPECT_EQ(std::filesystem::exists(dir.path / intname), !sag);
            if (sag) continue;
            const testing::CovIntFile f = testing::readintfile(testing::splitlines(readfile(dir.path / intname)));
            ASSERT_TRUE(f.ok);
            ASSERT_EQ(f.count, 15);
            EXPECT_EQ(f.header, "ZRN   15 SUR SSZ 1.0 WVL   1.00000E+03");
            // (2,2) cosine and (2,0) in the standard order, in waves of 1 mm.
            EXPECT_NEAR(f.values[3], astig[lc - 1], 1e-7);
            EXPECT_NEAR(f.values[4], defocus[lc - 1], 1e-7);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path / "disc_cov_sur_c003.seq"));
        EXPECT_FALSE(std::filesystem::exists(dir.path / "disc_cov_rbo_c001.seq"));
    }
}

}  // namespace
}  // namespace marvex
