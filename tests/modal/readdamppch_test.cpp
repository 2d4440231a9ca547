// Modal damping from DMI punch files written in NASTRAN's layout: diagonal and square BHH,
// the mass check, matching the run's modes by VKDIAG frequencies, K4HH alone, the stops,
// and the DFCASE1 selection of the second reader.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"
#include "modal/modaldamping.hpp"
#include "modal/readdamppch.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

// The text is padded to 56 characters before the two I8 counts are added, so m sits in columns
// 57-64 and ncol in 65-72 whatever the length of the name.
std::string dmiheader(const std::string& name, int m, int ncol)
{
    return padto("DMI     " + name + "       0       6       2       0", 56) + fmt_i(m, 8) + fmt_i(ncol, 8);
}

// A large-field line: name in columns 9-24, j ending in column 40, i ending in column 56 and the
// value in 57-72. The tab test relies on the value starting at string index 56, so changing a
// width here moves its target.
std::string dmientry(const std::string& name, int j, int i, double a)
{
    return "DMI*    " + padto(name, 16) + padto("", 8) + fmt_i(j, 8) + padto("", 8) + fmt_i(i, 8) +
           fmt("(1P,E16.8)", {a});
}

// A whole column j of an m-row matrix: the entry of row 1 and its continuation lines.
void dmicolumn(std::vector<std::string>& l, const std::string& name, int j, const std::vector<double>& col)
{
    // Row 1 is read without a check, so col must hold at least one value.
    l.push_back(dmientry(name, j, 1, col[0]));
    std::string cont = "*       ";
    int n = 0;
    for (std::size_t r = 1; r < col.size(); ++r) {
        cont += fmt("(1P,E16.8)", {col[r]});
        // A continuation line holds four 16-column values after its 8-column marker. A column of
        // 20 rows therefore gives the entry line, four full continuations and a last one with
        // three values.
        if (++n == 4) {
            l.push_back(cont);
            cont = "*       ";
            n = 0;
        }
    }
    // Writes the partly filled last line. With 5 rows, n is back at 0 here and no empty
    // continuation is added.
    if (n > 0) l.push_back(cont);
}

// Squared circular frequency, which is the modal stiffness of a mode with unit generalised mass: 1
// Hz gives about 39.478.
double stiffness(double hz)
{
    return std::pow(2 * M_PI * hz, 2);
}

// One damping run with its own context, directory and results. A test first adjusts ctx, then
// writes the punch file with file(), then calls run() for a normal return or stop() for an
// expected stop.
struct PunchRun {
    RunContext ctx;
    testing::TempDir dir;
    std::vector<std::array<int, 2>> casemode;
    std::vector<double> freq;
    ModalDamping d;
    std::string screen;

    explicit PunchRun(const std::vector<double>& f) : freq(f)
    {
        // Mode numbers count from 1, while freq and the result vectors are indexed from 0.
        for (std::size_t i = 0; i < f.size(); ++i) casemode.push_back({1, static_cast<int>(i + 1)});
        ctx.runcontrol.soltype = SolType::Harm;
        ctx.dyninp.feadamp = 1;
        // The single precision constant is widened, so the stored value is about
        // 0.00100000004749745, not the double 0.001.
        ctx.rparam[5] = static_cast<double>(0.001f);
    }
    void file(const std::vector<std::string>& lines)
    {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper:
        // the calling test goes on. The tab test looks for the name damp.pch in the stop message.
        const std::string path = dir.file("damp.pch");
        testing::writelines(path, lines);
        ASSERT_TRUE(ctx.io.open(ctx.units.dmp, path, FileStatus::Old));
    }
    void run()
    {
        ctx.io.capturescreen(&screen);
        // The switch is worked out from ctx before the damping is read, so a test has to set its
        // iparam values before calling run(). modaldamping gets d with this choice in it, and
        // tests read the final one from d.couple.
        d.couple = couplingswitch(ctx);
        modaldamping(ctx, casemode, freq, d);
        // Ends the capture, so that the context no longer writes to the member string.
        ctx.io.capturescreen(nullptr);
    }
    std::string stop()
    {
        // Both calls are made inside the callable, so a stop raised by either one ends up in the
        // returned screen text.
        return testing::screenofstop(ctx, [&] {
            d.couple = couplingswitch(ctx);
            modaldamping(ctx, casemode, freq, d);
        });
    }
};

// NASTRAN leaves zero entries out: the values go to the rows their I names.
TEST(ReadDampPch, DiagonalBhhWithAZeroLeftOut)
{
    PunchRun r({1.0, 2.0, 3.0, 4.0});
    r.file({"$ modal damping", dmiheader("BHH", 4, 4), dmientry("BHH", 1, 1, 0.1), dmientry("BHH", 2, 2, 0.2),
            dmientry("BHH", 4, 4, 0.4)});
    r.run();
    EXPECT_EQ(r.d.ibhh, DampForm::Diagonal);
    // The header announces four columns, but with entries on the diagonal only, the matrix is kept
    // as a single column of four values.
    EXPECT_EQ(r.d.ncolb, 1);
    EXPECT_EQ(r.d.bhh, (std::vector<double>{0.1, 0.2, 0.0, 0.4}));
    // Viscous damping becomes a fraction of critical as b / (2 omega) for unit mass. Mode 2 at 2
    // Hz has omega = 4 pi, so 0.2 / (8 pi) is about 0.00796.
    EXPECT_NEAR(r.d.damptotal[1], 0.2 / (4 * M_PI * 2.0), 1e-15);
}

TEST(ReadDampPch, SquareBhhUncoupledAndCoupled)
{
    // Each inner list is a matrix column, so the value 4 belongs to row 1 of column 2.
    const std::vector<std::vector<double>> cols = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // -1 asks for uncoupled, 1 for coupled and 0 leaves the choice to the matrix found in the
    // file.
    for (int coupdmp : {-1, 1, 0}) {
        PunchRun r({1.0, 2.0, 3.0});
        r.ctx.iparam[17] = coupdmp;
        r.ctx.outopts.diagprt = 1;
        std::vector<std::string> l = {dmiheader("BHH", 3, 3)};
        for (int j = 1; j <= 3; ++j) dmicolumn(l, "BHH", j, cols[static_cast<std::size_t>(j - 1)]);
        r.file(l);
        r.run();
        EXPECT_EQ(r.d.ibhh, DampForm::Square);
        if (coupdmp == -1) {
            EXPECT_EQ(r.d.couple, Coupling::Uncoupled);
            // The diagonal of the column-wise matrix is at positions 0, 4 and 8, which hold 1, 5
            // and 9.
            EXPECT_EQ(r.d.bhh, (std::vector<double>{1, 5, 9}));
            EXPECT_NE(r.screen.find("**Warning: only diagonal is used of square BHH"), std::string::npos);
        } else {
            EXPECT_EQ(r.d.couple, Coupling::Coupled) << coupdmp;  // AUTO with a square matrix couples
            EXPECT_EQ(r.d.ncolb, 3);
            // Storage is column after column, so the nine values come back in the order in which
            // they were punched. A row-wise store would give 1, 4, 7 first.
            EXPECT_EQ(r.d.bhh, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        }
    }
}

TEST(ReadDampPch, GeneralisedMassNotOneStops)
{
    PunchRun r({1.0, 2.0, 3.0});
    // Only row 3 is off, by 1e-7. E16.8 still carries that difference as 9.99999900E-01, so the
    // value reaches the check unrounded.
    r.file({dmiheader("VMDIAG", 3, 1), dmientry("VMDIAG", 1, 1, 1.0),
            "*       " + fmt("(2(1P,E16.8))", {1.0, 0.9999999}), dmiheader("BHH", 3, 3), dmientry("BHH", 1, 1, 0.1)});
    const std::string path = r.dir.file("run.fit");
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.report, path, FileStatus::Unknown));
    r.stop();
    // The report is read with no flush call in between, so the test also requires the stop itself
    // to have brought the text to disk.
    std::ifstream in(path);
    const std::string rep((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(rep.find("  Fatal Error: generalized mass is NOT 1,0 for row=     3"), std::string::npos) << rep;
    // The offending 0.9999999 prints as 1.0000E+00 because four decimals round it up; the row
    // number is what tells the user where to look.
    EXPECT_NE(rep.find("  gen mass=  1.0000E+00"), std::string::npos) << rep;
}

// Twenty file modes at 1..20 Hz; ten run modes in another order take the rows they match.
TEST(ReadDampPch, VkdiagMatchingTakesEachModesOwnRow)
{
    // The order is shuffled so that taking rows by position fails: the first run mode is 13 Hz and
    // must get 1.3 from row 13, not 0.1 from row 1.
    const std::vector<double> run = {13, 2, 7, 19, 5, 11, 3, 17, 1, 9};
    PunchRun r(run);
    r.ctx.outopts.diagprt = 1;
    const std::string rep = r.dir.file("run.fit");
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.report, rep, FileStatus::Unknown));
    std::vector<double> k(20);
    std::vector<std::string> l = {dmiheader("BHH", 20, 20)};
    for (int m = 1; m <= 20; ++m) {
        k[static_cast<std::size_t>(m - 1)] = stiffness(m);
        l.push_back(dmientry("BHH", m, m, 0.1 * m));
    }
    // VKDIAG follows BHH here, so the rows to keep are not yet known when the damping entries are
    // read.
    l.push_back(dmiheader("VKDIAG", 20, 1));
    dmicolumn(l, "VKDIAG", 1, k);
    r.file(l);
    r.run();
    // run() returns normally and the report unit is still open, so its text has to be flushed
    // before a second stream reads the file.
    r.ctx.io.flush(r.ctx.units.report);
    // The size is asserted, not just expected, because the loop below indexes bhh by the run's
    // modes.
    ASSERT_EQ(r.d.bhh.size(), run.size());
    for (std::size_t i = 0; i < run.size(); ++i) EXPECT_NEAR(r.d.bhh[i], 0.1 * run[i], 1e-12) << i;
    std::ifstream in(rep);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The list follows the run's order, not the file's, with eight columns for each frequency.
    EXPECT_NE(text.find("  The following nat freq used from damping file\n   13.00    2.00    7.00   19.00"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  Number of BHH  rows  used       =   10"), std::string::npos) << text;
}

TEST(ReadDampPch, Stops)
{
    struct Case {
        const char* what;
        std::vector<double> run;
        std::vector<std::string> lines;
        const char* message;
    };
    std::vector<std::string> fewer = {dmiheader("BHH", 2, 2), dmientry("BHH", 1, 1, 0.1), dmiheader("VKDIAG", 2, 1)};
    // The column is added before the table below is built, because the table takes a copy of these
    // lines.
    dmicolumn(fewer, "VKDIAG", 1, {stiffness(1), stiffness(2)});
    const Case cases[] = {
        {"more run modes than VKDIAG rows", {1, 2, 3}, fewer, "**Error: using more modes than in damping file"},
        {"no damping matrix", {1, 2}, {dmiheader("VMDIAG", 2, 1)}, "**ERROR: No damping found Nastran pch"},
        {"entry outside the header's rows", {1, 2}, {dmiheader("BHH", 2, 2), dmientry("BHH", 3, 3, 0.1)},
         " **Format Error while reading damping pch"},
        {"unreadable entry", {1, 2}, {dmiheader("BHH", 2, 2), "DMI*    BHH                    x"},
         " **Format Error while reading damping pch"},
    };
    for (const Case& c : cases) {
        // A fresh PunchRun for each case keeps open units and results of one stop out of the next.
        PunchRun r(c.run);
        r.file(c.lines);
        const std::string screen = r.stop();
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.what << "\n" << screen;
    }
}

// A tab in a field of a DMI line (the entry or a continuation line) is refused as any
// unreadable value, naming the file and line: read as a blank, a tab typed for blanks in
// front of a value moved its exponent out of the 16 columns, and 2.5E-01 read as 2.5.
TEST(ReadDampPch, ATabInADmiFieldStops)
{
    std::vector<std::string> entry = {dmiheader("BHH", 2, 2), dmientry("BHH", 1, 1, 0.25), dmientry("BHH", 2, 2, 0.5)};
    // Index 56 is the first column of the value field. The tab pushes the 16-character value one
    // place right, so the last digit of E-01 falls beyond column 72.
    entry[1].insert(56, "\t");
    std::vector<std::string> cont = {dmiheader("BHH", 2, 2)};
    dmicolumn(cont, "BHH", 1, {0.1, 0.25});
    dmicolumn(cont, "BHH", 2, {0.0, 0.5});
    cont[2].insert(8, "\t");
    const std::pair<std::vector<std::string>, int> cases[] = {{entry, 2}, {cont, 3}};
    for (const auto& [lines, lineno] : cases) {
        PunchRun r({1.0, 2.0});
        r.file(lines);
        const std::string screen = r.stop();
        EXPECT_NE(screen.find(" **Format Error while reading damping pch"), std::string::npos) << screen;
        // The message has to show the tab as visible text, since the raw character would look like
        // blanks on screen.
        EXPECT_NE(screen.find("<TAB>"), std::string::npos) << screen;
        EXPECT_NE(screen.find("damp.pch, line " + std::to_string(lineno)), std::string::npos) << screen;
    }
}

TEST(ReadDampPch, K4hhAloneAndK4hhWithRsk4s)
{
    PunchRun r({1.0, 2.0});
    // The two matrices carry different values, so the result shows which one was taken; swapping
    // the blocks would change the expected numbers.
    r.file({dmiheader("RSK4S", 2, 2), dmientry("RSK4S", 1, 1, 5.0), dmientry("RSK4S", 2, 2, 6.0),
            dmiheader("K4HH", 2, 2), dmientry("K4HH", 1, 1, 50.0), dmientry("K4HH", 2, 2, 60.0)});
    r.run();
    EXPECT_EQ(r.d.ibhh, DampForm::Absent);
    EXPECT_EQ(r.d.ik4hh, DampForm::Diagonal);
    // With no BHH in the file the vector is still sized to the run's modes and filled with zeros.
    EXPECT_EQ(r.d.bhh, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(r.d.k4hh, (std::vector<double>{5.0, 6.0}));  // the first header's matrix
    EXPECT_NE(r.screen.find("K4HH is ignored"), std::string::npos) << r.screen;
    // Stiffness-type damping counts as half of k4 / omega squared: 3 / 157.91 is about 0.0190 for
    // mode 2.
    EXPECT_NEAR(r.d.damptotal[1], 0.5 * 6.0 / stiffness(2.0), 1e-15);
}

// The second reader takes the modes of the DFCASE1 step selection, each mode once.
TEST(ReadDampPch, SecondReaderAllAndRanges)
{
    struct Case {
        const char* what;
        StepRule code;
        std::vector<std::array<double, 2>> ranges;
        int nrun;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"ALL, file of as many rows", StepRule::All, {}, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"ranges 3-5", StepRule::Ranges, {{3, 5}}, 3, {3, 4, 5}},
        {"overlapping ranges 3-5 and 5-6", StepRule::Ranges, {{3, 5}, {5, 6}}, 4, {3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<double> f;
        for (int i = 1; i <= c.nrun; ++i) f.push_back(i);
        PunchRun r(f);
        r.ctx.iparam[60] = 1;
        r.ctx.cardcounts.dfcase1 = 1;
        r.ctx.dfcase1.step[1] = c.code;
        for (const auto& rg : c.ranges) {
            // The count is raised first, so the first range goes to slot 1. Its owner value 1 ties
            // it to step[1], set above.
            const auto e = static_cast<std::size_t>(++r.ctx.cardcounts.dfrange);
            r.ctx.dfrange.lo[e] = rg[0];
            r.ctx.dfrange.hi[e] = rg[1];
            r.ctx.dfrange.owner[e] = 1;
        }
        // An MHH entry with no header stands ahead of the BHH header; the reader has to pass over
        // it and still find the damping.
        std::vector<std::string> l = {dmientry("MHH", 1, 1, 1.0), dmiheader("BHH", 10, 10)};
        // Each diagonal value equals its row number, so the result names the rows taken. For 3-5
        // the run modes at 1, 2 and 3 Hz get rows 3, 4 and 5: the selection goes by mode number,
        // not by frequency.
        for (int m = 1; m <= 10; ++m) l.push_back(dmientry("BHH", m, m, m));
        r.file(l);
        r.run();
        EXPECT_EQ(r.d.bhh, c.want) << c.what;
    }
}

}  // namespace
}  // namespace marvex
