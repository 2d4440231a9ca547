// Line-of-sight coefficient files: the LOSCOF* card file read back by LOSREAD gives the
// same table and the same rigid-body check, the converted coefficient file against the
// coordinate chains, and the check-file section.
#include "los/losfiles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "los/loschain.hpp"
#include "los/losread.hpp"
#include "losoptics.hpp"

namespace marvex {
namespace {

using lostest::LosRun;

// Produces coefficient tables by tracing the folded system or by a simple formula, writes them in
// the three file forms and checks the text against the table or against loschain. In the card test
// the text makes a full circle: loscoef writes it, a second run takes it as deck lines, and
// losread rebuilds the table and its rigid-body sums. The other tests call the file writers
// directly. Switches in the run context decide which files appear, so they must be set before the
// call, and a unit is closed before its file is read.
std::vector<std::string> losfilestest_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The folded system traced with the card file on.
void losfilestest_trace(LosRun& run, int roc3d, LosCoefTab& tab)
{
    lostest::addfolded(run);
    lostest::losray(run, 0, lostest::kLosIdentity, {0, 0, 0}, {0.0, 0.0, -5.0}, {0.0, 0.0, 1.0});
    // Both switches go in before loscoef, which writes the card file during its own run; the unit
    // is then closed so the caller can read the cards.
    run.ctx.sysopt.roc3d = roc3d;
    run.ctx.outopts.losc = 1;
    loscoef(run.ctx, tab);
    run.ctx.io.close(run.ctx.units.cim);
}

TEST(LosFiles, CoefficientCardsReadBackGiveTheSameTableAndCheck)
{
    for (int roc3d : {0, 1}) {
        LosRun first;
        LosCoefTab traced;
        losfilestest_trace(first, roc3d, traced);
        const std::string cim = first.file("job_cim.txt");
        // That makes 6 x (1 + 4 x 2) = 54 lines, or 78 with the curvature term. Two lines have
        // eight fields, just enough for the surface id, the component name and six coefficients,
        // so a seventh coefficient needs a third line.
        const std::vector<std::string> lines = losfilestest_lines(cim);
        // Six components of four surfaces, each a ruler and a card of two or three lines.
        ASSERT_EQ(lines.size(), 6u * (1u + 4u * (roc3d == 1 ? 3u : 2u))) << cim;
        EXPECT_EQ(lines[0], "$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->");
        EXPECT_EQ(lines[1].substr(0, 40), "LOSCOF*      100        LITX            ");
        EXPECT_EQ(lines[1].size(), 72u);
        EXPECT_EQ(lines[2].substr(0, 8), "*       ");
        EXPECT_EQ(lines[2].size(), 72u);

        // The second run has the same surfaces but no trace, so its table can come from the cards
        // alone. System 0 matches the ray system of the first run, which keeps the two rigid-body
        // checks about the same point.
        LosRun second;
        lostest::addfolded(second);
        second.ctx.sysopt.raycs = 0;
        second.ctx.sysopt.roc3d = roc3d;
        second.ctx.decklines = {"LOSREAD YES"};
        second.ctx.decklines.insert(second.ctx.decklines.end(), lines.begin(), lines.end());
        LosCoefTab read;
        const LosDofTab rb = losread(second.ctx, read);
        const int ndof = roc3d == 1 ? 7 : 6;
        for (int s = 1; s <= 4; ++s)
            for (int k = 1; k <= 7; ++k)
                for (int c = 1; c <= kLosPositions; ++c) {
                    // The cards name six components, so positions 3 and 6 come back as zero
                    // whatever the trace found there, as does the curvature row when it was not
                    // written.
                    const double want = (c == 3 || c == 6 || k > ndof) ? 0.0 : traced.at(s, k, c);
                    EXPECT_NEAR(read.at(s, k, c), want, 1e-8 * std::max(1.0, std::abs(want))) << s << " " << k << " " << c;
                }
        LosDofTab rbtraced;
        // The reference sums come from the traced table, not from the one read back, so an error
        // in reading the cards cannot cancel out.
        loschain(first.ctx, traced, 4, 0, rbtraced);
        for (int d = 1; d <= 6; ++d)
            for (int c : {1, 2, 4, 5, 7, 8})  // nine printed digits of coefficients near 100
                EXPECT_NEAR(rb.at(d, c), rbtraced.at(d, c), 1e-6 + 1e-8 * std::abs(rbtraced.at(d, c))) << d << " " << c;
    }
}

TEST(LosFiles, ConvertedCoefficientsFollowTheCoordinateChains)
{
    LosRun run;
    lostest::addfolded(run);
    LosCoefTab tab(4);
    // The values encode their own indices: surface 2, motion 3, position 4 gives 0.2 + 0.03 +
    // 0.004 = 0.234, so a swapped row or column shows up as a wrong number.
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= 6; ++k)
            for (int c = 1; c <= kLosPositions; ++c) tab.at(s, k, c) = 0.1 * s + 0.01 * k + 0.001 * c;
    run.ctx.losconv[2] = 1;  // the matrix listing in the report
    losxlosfile(run.ctx, tab, 4, 2);  // system 2 is the VCID of the second surface
    run.ctx.io.close(run.ctx.units.xlos);
    const std::vector<std::string> lines = losfilestest_lines(run.file("job_xlos.csv"));
    // Two header lines, six rows for each of four surfaces, the total's heading and six total rows
    // make 33.
    ASSERT_EQ(lines.size(), 2u + 24u + 1u + 6u);
    EXPECT_EQ(lines[0], "$ LOS coeff converted to coord sys id=       2");
    EXPECT_EQ(lines[1], "  SID   ,Comp,  LITX         ,  LITY         ,  LIRX         ,  LIRY         ,  LORX         ,  LORY         ,");
    // The second surface is given in its own system: its own coefficients.
    for (int j = 1; j <= 6; ++j) {
        // Rows of the second surface follow two headers and six rows of the first, so motion 1 is
        // at index 8.
        const std::string& l = lines[static_cast<std::size_t>(1 + 6 + j)];
        EXPECT_EQ(l.substr(0, 14), "     101," + std::string(3, ' ') + std::to_string(j) + ",") << l;
        // The id and motion take 14 characters, then come six columns of 15 characters and a
        // comma; the substr offsets below rest on this.
        EXPECT_EQ(l.size(), 14u + 6u * 16u) << l;
        const int pos[6] = {1, 2, 4, 5, 7, 8};
        for (int n = 0; n < 6; ++n)
            EXPECT_NEAR(std::stod(l.substr(14 + 16 * static_cast<std::size_t>(n), 15)), tab.at(2, j, pos[n]), 1e-8) << l;
    }
    // The totals are the rigid-body check about system 2.
    EXPECT_EQ(lines[26], " $ Rigid body check = total");
    LosDofTab rb;
    loschain(run.ctx, tab, 4, 2, rb);
    for (int j = 1; j <= 6; ++j) {
        const std::string& l = lines[static_cast<std::size_t>(26 + j)];
        // The total rows carry 0 in place of a surface id.
        EXPECT_EQ(l.substr(0, 9), "       0,");
        const int pos[6] = {1, 2, 4, 5, 7, 8};
        for (int n = 0; n < 6; ++n)
            EXPECT_NEAR(std::stod(l.substr(14 + 16 * static_cast<std::size_t>(n), 15)), rb.at(j, pos[n]),
                        1e-7 * std::max(1.0, std::abs(rb.at(j, pos[n]))))
                << l;
    }
    const std::string rep = run.report();
    EXPECT_NE(rep.find("$TMAT KS="), std::string::npos) << rep;
    EXPECT_NE(rep.find("$CIM  KS="), std::string::npos);
    EXPECT_NE(rep.find("$XCIM KS="), std::string::npos);
    // A failed conversion could still print well-formed columns, so the listing is searched for
    // nan as well.
    EXPECT_EQ(rep.find("nan"), std::string::npos);
}

// Turns on one switch at a time and checks that the matching output appears and the other two do
// not.
TEST(LosFiles, FilesFollowTheirSwitches)
{
    struct Case {
        const char* name;
        int conv, check, losc;
        bool xlos, checkpart, cim;
    };
    // For the converted file -1 means off, while 0 is a real choice that switches it on.
    const Case cases[] = {
        {"defaults", -1, 0, 0, false, false, false},
        {"CONVLOS 0", 0, 0, 0, true, false, false},
        {"CHECK", -1, 1, 0, false, true, false},
        {"OUTLOSC", -1, 0, 1, false, false, true},
    };
    for (const Case& c : cases) {
        LosRun run;
        lostest::addfolded(run);
        run.ctx.losconv[1] = c.conv;
        run.ctx.paramcopy.check = c.check;
        run.ctx.outopts.losc = c.losc;
        // The check file is opened in every case, so a missing section is due to the switch and
        // not to a closed unit.
        ASSERT_TRUE(run.ctx.io.open(run.ctx.units.check, run.path("job.check"), FileStatus::Replace));
        LosCoefTab tab(4);
        tab.at(1, 1, 1) = 0.5;
        // Calling twice, with six and then seven motions, shows how repeated output behaves: the
        // check file collects both calls, the card file keeps the last.
        for (int roc3d : {0, 1}) {
            const int ndof = roc3d == 1 ? 7 : 6;
            loscoeffiles(run.ctx, tab, 4, ndof);
        }
        for (int u : {run.ctx.units.xlos, run.ctx.units.cim, run.ctx.units.check}) run.ctx.io.close(u);
        EXPECT_EQ(std::filesystem::exists(run.path("job_xlos.csv")), c.xlos) << c.name;
        EXPECT_EQ(std::filesystem::exists(run.path("job_cim.txt")), c.cim) << c.name;
        const std::string check = run.file("job.check");
        EXPECT_EQ(check.find("$ LOSCOEF        0       0") != std::string::npos, c.checkpart) << c.name << check;
        if (c.checkpart) {
            // Two calls: six and then seven lines per surface, after their headers.
            const std::vector<std::string> l = losfilestest_lines(check);
            // The sections add up to 1 + 4 x 6 + 1 + 4 x 7 = 54 lines.
            ASSERT_EQ(l.size(), 1u + 24u + 1u + 28u);
            // The first row is motion 1 of surface 1, so the single 0.5 set above lands in its
            // first column.
            EXPECT_EQ(l[1], "  5.00000000E-01  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00,");
        }
        if (c.cim) {
            // The file holds the last call's cards only (three lines each under 3DROC).
            EXPECT_EQ(losfilestest_lines(run.file("job_cim.txt")).size(), 6u * (1u + 4u * 3u));
        }
    }
}

}  // namespace
}  // namespace marvex
