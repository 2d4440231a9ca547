// End to end through the engine binary: the Monte Carlo analysis on a fitted disc. The
// trials' term columns scale with the variable through the fitter's own map; per-trial
// CODE V files land in <job>_montedir and a second run replaces them; a trial at the case's
// own strength carries the case's polynomial coefficients; a NORM run with Zemax writes
// rigid-body motion only; two runs draw different seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// One punched case of the disc: a lateral shift, a piston and one Zernike term (n, m) with
// cosine and sine parts.
std::string mce2e_case(int subcase, const std::vector<testing::e2e::DiscNode>& nodes, double dx, int n, int m, double c,
                       double s, int& line)
{
    // The 100.0 here, the disc radius in mce2e_files and the last field of its FITPOLY card are
    // the same number, so the punched term is a shape the fit can return as a single term. Change
    // all three together.
    const FitFamily fam{10, 100.0, 0.0, 0.0, false};
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = CASE " + std::to_string(subcase)) + row("$SUBTITLE=") + row("$LABEL   =") +
                    row("$DISPLACEMENTS") + row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(subcase));
    // Each grid takes two rows: three translations, then a continuation row with three zero
    // rotations. Every node gets the same dx and no y shift, so dx is a pure rigid-body shift.
    for (const auto& nd : nodes) {
        const double z = 1.0e-3 + testing::termvalue(fam, n, m, c, s, nd.x, nd.y, 0.0);
        char b[100];
        // The row comes to 10 + 8 + 3 x 18 = 72 characters, which b holds with room to spare, and
        // the continuation row keeps the same column ends. %13.6E carries seven significant digits
        // of each value.
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", nd.id, dx, 0.0, z);
        p += row(b);
        p += row("-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00");
    }
    return p;
}

// Writes model, punch file and deck under the names the deck itself refers to, so the engine must
// run with dir as its working directory. The caller's MONTE, MCVAR and PARAM cards arrive in more
// and go last.
void mce2e_files(const TempDir& dir, const std::string& optprog, const std::string& disp, const std::string& more)
{
    // The same 8 and 24 go to discnodes and discmodel, because the elements must be built on the
    // node layout made here. The zero height function agrees with the FLAT surface geometry of the
    // deck.
    const auto nodes = testing::e2e::discnodes(100.0, 8, 24);
    writefile(dir.path / "disc.bdf", testing::e2e::discmodel("$ flat disc", nodes, 8, 24, [](double, double) { return 0.0; }));
    int line = 1;
    // Case 2 is the one the MCVAR cards of the tests vary; its (2, 2) term has both a cosine and a
    // sine part, so a column holding only one of them would not pass for the amplitude.
    writefile(dir.path / "disc.pch", mce2e_case(1, nodes, 2.0e-3, 2, 0, 4.0e-3, 0.0, line) +
                                         mce2e_case(2, nodes, -1.0e-3, 2, 2, 3.0e-3, -2.0e-3, line));
    const std::string deck = "$ flat disc, Monte Carlo\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "FIT", "1.0", disp, "LIN"}) +
                             cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", optprog, "MM"}) +
                             cardline({"OUTOPT", "YES"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) +
                             cardline({"SURFACE", "1", "DISC", "PROP", "0", "3"}) + cardline({"SURDEF", "1", "1"}) +
                             cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
                             cardline({"SUBT", "1", "NONE", "NONE"}) + more;
    writefile(dir.path / "disc.dat", deck);
}

// Splits a CSV line and drops every blank, also those inside a field: "1, ,N02" gives "1", "" and
// "N02". Empty fields are kept, so an index found in the header row is valid in the data rows.
std::vector<std::string> mce2e_fields(const std::string& line)
{
    std::vector<std::string> out;
    std::string f;
    // The added comma closes the last field, which would otherwise never be pushed.
    for (char ch : line + ",") {
        if (ch != ',') {
            if (ch != ' ') f += ch;
            continue;
        }
        out.push_back(f);
        f.clear();
    }
    return out;
}

// Matches head at position 0 only, and returns the lines in file order, so two files can be
// compared entry by entry.
std::vector<std::string> mce2e_starting(const std::string& text, const std::string& head)
{
    std::vector<std::string> out;
    for (const std::string& l : testing::splitlines(text))
        if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
}

TEST(MonteCarloEndToEnd, TermColumnsScaleWithTheVariable)
{
    TempDir dir;
    mce2e_files(dir, "CODEV", "SAG",
                cardline({"MONTE", "YES", "5", "2", "FEA", "", "YES"}) + cardline({"MCVAR", "1", "ASTIG", "0.", "1.", "UNIF", "1.", "2", "FEA"}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const auto gam = testing::splitlines(readfile(dir.path / "disc_gam.csv"));
    const auto mco = testing::splitlines(readfile(dir.path / "disc_mco.csv"));
    // One header, one row ahead of the trials and five trials make seven lines. Trial i is at
    // index 1 + i in both files, so trial 5 is the last one needed, at index 6.
    ASSERT_GE(gam.size(), 7u);
    ASSERT_GE(mco.size(), 7u);
    const auto head = mce2e_fields(mco[0]);
    std::size_t astig = 0;
    for (std::size_t k = 0; k < head.size(); ++k)
        if (head[k] == "N02_M02") astig = k;
    // Zero stands for "not found", since the term columns come after the leading ones.
    ASSERT_GT(astig, 0u) << mco[0];
    const auto nom = mce2e_fields(mco[1]);
    EXPECT_EQ(nom[1], "0");
    // The punched parts 3.0e-3 and -2.0e-3 combine to an amplitude of about 3.6e-3, so the limit
    // of 1e-3 shows that the column carries the term. A zero nominal would let the scaling check
    // below pass trivially.
    EXPECT_GT(std::stod(nom[astig]), 1e-3);
    for (int i = 1; i <= 5; ++i) {
        const double x = std::stod(mce2e_fields(gam[static_cast<std::size_t>(1 + i)])[1]);
        const auto f = mce2e_fields(mco[static_cast<std::size_t>(1 + i)]);
        ASSERT_EQ(f.size(), nom.size());
        for (std::size_t k = 2; k < f.size(); ++k) {
            const double n0 = std::stod(nom[k]);
            // With x = -0.5 and a nominal of 4e-3, columns 2 to 7 expect -2e-3 and the later ones
            // +2e-3. The fixed 1e-12 in the tolerance serves columns whose nominal is zero.
            const double want = k < 8 ? x * n0 : std::fabs(x) * n0;  // RB columns signed, the others amplitudes
            EXPECT_NEAR(std::stod(f[k]), want, 2e-5 * std::fabs(n0) + 1e-12) << "trial " << i << " column " << head[k];
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path / "disc_cump.csv"));
}

TEST(MonteCarloEndToEnd, TrialFilesInTheirDirectoryReplacedByTheNextRun)
{
    TempDir dir;
    // PARAM 96 puts every variable at 1.0: each trial is case 2 at its own strength.
    mce2e_files(dir, "CODEV", "SAG",
                cardline({"MONTE", "YES", "3", "", "NONE", "", "", "YES"}) + cardline({"MCVAR", "1", "ASTIG", "0.", "1.", "UNIF", "1.", "2", "FEA"}) +
                    cardline({"PARAM", "96", "1"}));
    const std::filesystem::path mdir = dir.path / "disc_montedir";
    std::filesystem::create_directories(mdir);
    // The first pass has to remove this file; the second meets the trial files of the first. In
    // both, the directory must end up with exactly the three names.
    writefile(mdir / "stale.txt", "from an earlier run\n");
    for (int pass = 0; pass < 2; ++pass) {
        const auto run = runbinary(dir.path, {"disc.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(mdir)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before the comparison.
        std::sort(names.begin(), names.end());
        const std::vector<std::string> want = {"disc_cov_mc000001.seq", "disc_cov_mc000002.seq", "disc_cov_mc000003.seq"};
        EXPECT_EQ(names, want) << "pass " << pass;
        EXPECT_TRUE(std::filesystem::exists(dir.path / "disc_gam.csv"));
        EXPECT_TRUE(std::filesystem::exists(dir.path / "disc_mco.csv"));
    }
    // The trial's polynomial is the case's: the same special-surface coefficient lines.
    const std::string trial = readfile(mdir / "disc_cov_mc000002.seq");
    const std::string casefile = readfile(dir.path / "disc_cov_sur_c002.seq");
    const auto tsco = mce2e_starting(trial, "sco"), csco = mce2e_starting(casefile, "sco");
    // Without this check two empty lists would match and the loop below would compare nothing.
    EXPECT_FALSE(tsco.empty()) << trial;
    ASSERT_EQ(tsco.size(), csco.size());
    for (std::size_t k = 0; k < tsco.size(); ++k) {
        // The same coefficient number; the value equal to the fit's to rounding.
        std::istringstream t(tsco[k]), c(csco[k]);
        std::string tw[3], cw[3];
        double tv = 0.0, cv = 0.0;
        t >> tw[0] >> tw[1] >> tw[2] >> tv;
        c >> cw[0] >> cw[1] >> cw[2] >> cv;
        // The third word is the coefficient number and must match as text; the value is compared
        // as a number, because the two files may differ in the last digits.
        EXPECT_EQ(tw[2], cw[2]);
        EXPECT_NEAR(tv, cv, 1e-12) << tsco[k] << " | " << csco[k];
    }
    EXPECT_EQ(mce2e_starting(trial, "! ----").size(), mce2e_starting(casefile, "! ----").size());
}

TEST(MonteCarloEndToEnd, NormRunWithZemaxWritesRigidBodyMotionOnly)
{
    TempDir dir;
    mce2e_files(dir, "ZEMAX", "NORM",
                cardline({"MONTE", "YES", "2", "", "NONE", "", "", "YES"}) + cardline({"MCVAR", "1", "ASTIG", "0.", "1.", "NORM", "1.", "2", "FEA"}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    for (const char* f : {"disc_zmx_mc000001.zpl", "disc_zmx_mc000002.zpl"}) {
        const std::string text = readfile(dir.path / "disc_montedir" / f);
        // An empty text would satisfy the search below, so content is required first.
        EXPECT_FALSE(text.empty()) << f;
        EXPECT_EQ(text.find(",TYPE,"), std::string::npos) << f;
    }
}

TEST(MonteCarloEndToEnd, EachRunDrawsItsOwnSeed)
{
    TempDir dir;
    mce2e_files(dir, "CODEV", "SAG",
                cardline({"MONTE", "YES", "4", "", "NONE"}) + cardline({"MCVAR", "1", "ASTIG", "0.", "1.", "UNIF", "1.", "2", "FEA"}));
    std::vector<std::string> seeds, sets;
    for (int pass = 0; pass < 2; ++pass) {
        const auto run = runbinary(dir.path, {"disc.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        const auto lines = mce2e_starting(readfile(dir.path / "disc.fit"), "  Random seed        =");
        ASSERT_FALSE(lines.empty());
        // The last match counts if the report has several seed lines. Both texts are kept in
        // memory here because the next pass writes the same file names.
        seeds.push_back(lines.back());
        sets.push_back(readfile(dir.path / "disc_gam.csv"));
    }
    EXPECT_NE(seeds[0], seeds[1]);
    // Comparing the drawn values too shows that the seed reaches the draws and is not merely
    // printed differently.
    EXPECT_NE(sets[0], sets[1]);
}

}  // namespace
}  // namespace marvex
