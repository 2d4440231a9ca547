// End to end through the engine binary: a fitted disc with the optics program files, the
// nodal result files, the surface plots and the coefficient file all requested gets every
// one of them, per case where the writer writes per case; MONTE YES without trials skips
// the Monte Carlo analysis after those files with a warning.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../poly/fitsupport.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::cardline;

// One punched case of the disc: a lateral shift dx and a defocus on top of a piston.
std::string commonoute2e_case(int subcase, const std::vector<testing::e2e::DiscNode>& nodes, double dx, double defocus,
                              int& line)
{
    // The 100.0 here must agree with the 100.0 given to discnodes and the "100." on the FITPOLY
    // card in commonoute2e_files, so that the punched term is scaled to the disc that is fitted.
    const FitFamily fam{10, 100.0, 0.0, 0.0, false};
    // The counter belongs to the caller and is captured by reference, so the rows of both cases
    // draw on the same one.
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = CASE " + std::to_string(subcase)) + row("$SUBTITLE=") + row("$LABEL   =") +
                    row("$DISPLACEMENTS") + row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(subcase));
    for (const auto& n : nodes) {
        // T3 is a constant 1.0e-3 plus the n = 2, m = 0 term with the case's amplitude, while T1
        // is the same dx at every node and T2 is zero. Each case therefore has both rigid-body
        // motion and a shape for the polynomial to take up.
        const double z = 1.0e-3 + testing::termvalue(fam, 2, 0, defocus, 0.0, n.x, n.y, 0.0);
        char b[100];
        // The three values start at offsets 23, 41 and 59 and the row ends at 72 characters, well
        // inside the buffer. The continuation row below keeps the same columns and holds zero
        // rotations.
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, dx, 0.0, z);
        p += row(b);
        p += row("-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00");
    }
    return p;
}

// The disc model, its two cases and a deck with the given program and extra cards.
void commonoute2e_files(const TempDir& dir, const std::string& optprog, const std::string& poly, const std::string& more)
{
    // The 8 and 24 are repeated in the discmodel call below and must stay equal there, because the
    // elements are built on these nodes.
    const auto nodes = testing::e2e::discnodes(100.0, 8, 24);
    writefile(dir.path / "disc.bdf", testing::e2e::discmodel("$ flat disc", nodes, 8, 24, [](double, double) { return 0.0; }));
    int line = 1;
    // Two subcases are punched, which is why the tests look for c001 and c002 and expect no c003.
    writefile(dir.path / "disc.pch",
              commonoute2e_case(1, nodes, 2.0e-3, 4.0e-3, line) + commonoute2e_case(2, nodes, -1.0e-3, -1.5e-3, line));
    // OUTNAME%disc sets the prefix of every output name the tests look up. The last order on
    // FITPOLY depends on the family, 2 for ZFR and 4 otherwise, and the caller's extra cards go at
    // the end of the deck.
    const std::string deck = "$ flat disc, every output of the run\n" + cardline({"OUTNAME%disc"}) +
                             cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                             cardline({"OPTPROG", optprog, "MM"}) + cardline({"OUTOPT", "YES"}) +
                             cardline({"OUTNOD", "YES"}) + cardline({"OUTPLOT", "1", "1"}) + cardline({"OUTCOF1", "YES"}) +
                             "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) +
                             cardline({"SURFACE", "1", "DISC", "PROP", "0", "3"}) + cardline({"SURDEF", "1", "1"}) +
                             cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", poly, "4", poly == "ZFR" ? "2" : "4", "100."}) +
                             cardline({"SUBT", "1", "ALL", "NONE"}) + more;
    writefile(dir.path / "disc.dat", deck);
}

// Tells whether some line starts with head. rfind with position 0 tests only the start of the
// line, so a match further along does not count, and an empty list gives false.
bool commonoute2e_has(const std::vector<std::string>& lines, const std::string& head)
{
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) return true;
    return false;
}

TEST(CommonOutputEndToEnd, EveryRequestedFileIsWritten)
{
    struct Row {
        const char* optprog;
        const char* poly;
        const char* file;  // per case, <case> for c001, c002
        // Starts of lines that show the rigid-body motion and the polynomial reached the file. The
        // 3 in them is the last field of the deck's SURFACE card, so both change if that field
        // does.
        const char* rigidbody;
        const char* polynomial;
    } rows[] = {
        {"ZEMAX", "ZRN", "disc_zmx_sur_<case>.zpl", "SURP 003, BDX,", "SURP 003,TYPE,B$"},
        {"OSLO", "ZFR", "disc_osl_<case>.scp", "DCX( 3,", "AS_("},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.optprog);
        // Each program runs in its own folder. The .nod, plot and coefficient files have the same
        // names in both runs, so a shared folder would let the second row pass on files left by
        // the first.
        TempDir dir;
        commonoute2e_files(dir, r.optprog, r.poly, "");
        const auto run = runbinary(dir.path, {"disc.dat"});
        // A failed run leaves the whole test here, so the rows after it are not tried.
        ASSERT_EQ(run.status, 0) << run.screen;
        for (const char* lc : {"c001", "c002"}) {
            std::string name = r.file;
            // The 6 is the length of "<case>", so the Zemax pattern becomes disc_zmx_sur_c001.zpl.
            // A pattern without that mark would make replace throw.
            name.replace(name.find("<case>"), 6, lc);
            const auto lines = testing::splitlines(readfile(dir.path / name));
            EXPECT_TRUE(commonoute2e_has(lines, r.rigidbody)) << name;
            EXPECT_TRUE(commonoute2e_has(lines, r.polynomial)) << name;
            EXPECT_TRUE(std::filesystem::exists(dir.path / (std::string("disc_sur_") + lc + ".nod"))) << lc;
        }
        // One case past the last: a file here would mean the writer ran beyond the two punched
        // subcases.
        std::string third = r.file;
        third.replace(third.find("<case>"), 6, "c003");
        EXPECT_FALSE(std::filesystem::exists(dir.path / third));
        EXPECT_TRUE(std::filesystem::exists(dir.path / "disc_sur_plt_s001_c001_p03_ds-mod.png"));
        EXPECT_FALSE(readfile(dir.path / "disc_cof1.csv").empty());
    }
}

// The MONTE card gives no trial count, which the run reports as 0 trials. Status 0 shows that this
// is a warning and not an error, and the file checks at the end show that skipping the analysis
// costs none of the other outputs.
TEST(CommonOutputEndToEnd, MonteCarloWithoutTrialsIsSkippedAfterTheFiles)
{
    TempDir dir;
    commonoute2e_files(dir, "ZEMAX", "ZRN", cardline({"MONTE", "YES"}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(readfile(dir.path / "disc.fit").find("MONTE YES with 0 trials"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "disc_mco.csv"));
    for (const char* f : {"disc_zmx_sur_c001.zpl", "disc_zmx_sur_c002.zpl", "disc_sur_c001.nod",
                          "disc_sur_plt_s001_c001_p03_ds-mod.png", "disc_cof1.csv"})
        EXPECT_TRUE(std::filesystem::exists(dir.path / f)) << f;
}

}  // namespace
}  // namespace marvex
