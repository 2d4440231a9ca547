// The line of sight per case: totals and vector sums, maxima, surface shares in the csv
// file and its line wrap, racking of segments, the radius term, the design response and
// the check lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/codes.hpp"
#include "los/losreport.hpp"
#include "lostest.hpp"

namespace marvex {
namespace {

using lostest::LosRun;
using lostest::occurrences;

// A run with `nsurf` surfaces (SIDs 10, 20, ...) and `ncase` cases, all motions zero.
struct LosReportFixture {
    LosRun run;
    LosCoefTab coef;
    RbSet rb;
    CurvRes curv;
    int dr3id = 0;
    // No case below produces -7, so finding it after a call proves that the response was left
    // alone.
    double dresp = -7.0;

    LosReportFixture(int nsurf, int ncase, int nseg = 0)
    {
        // Surfaces take slots 1 to nsurf, and the segments that follow take the slots after them.
        // With 2 surfaces and 1 segment, the segment with SID 901 is slot 3. The tests rely on
        // this when they set its motion.
        for (int s = 1; s <= nsurf; ++s) run.addsurf(10 * s, 0, 0, 0.0, 0.0, 0, 1.0);
        for (int j = 1; j <= nseg; ++j) {
            ++run.ctx.cardcounts.nseg;
            ++run.ctx.cardcounts.nslot;
            run.ctx.surftab.id[static_cast<std::size_t>(nsurf + j)] = 900 + j;
            run.ctx.segtab.segid[static_cast<std::size_t>(j)] = 900 + j;
        }
        const int nslot = run.ctx.cardcounts.nslot;
        // The tables can be sized just now, when the surfaces and segments have been counted,
        // because the motion table needs a row for each segment too.
        coef = LosCoefTab(nslot);
        rb.create(nslot, ncase);
        curv.create(nslot, ncase);
        run.ctx.titles.count = 1;
        run.ctx.titles.line.set(1, "LOS REPORT TEST");
    }
    // Runs the report on the fixture's tables, so a test fills coef, rb and curv first. The date
    // and time are fixed to make the csv heading comparable as text. The fixture's dr3id and dresp
    // are handed over and may come back changed.
    LosReportOut call(LosMode mode = LosMode::Static, std::vector<int> modeno = {})
    {
        LosReportIn in;
        in.mode = mode;
        in.coef = &coef;
        in.rb = &rb;
        in.curv = &curv;
        in.modeno = modeno;
        in.date = " 1-JAN-2026";
        in.time = "12:00:00";
        return losreport(run.ctx, in, dr3id, dresp);
    }
    std::string csv() { return run.file("job_loss_surf.csv"); }
};

// The totals lie case by case with 9 positions each, both counted from 1: case 2, position 1 is
// element (2 - 1) * 9 + 1 - 1 = 9.
double totalof(const LosReportOut& out, int lc, int pos) { return out.totals[static_cast<std::size_t>((lc - 1) * 9 + pos - 1)]; }

// The data lines of a csv block: lines after the header line that starts with the heading.
std::vector<std::string> losreport_csvlines(const std::string& text)
{
    // Heading lines are kept, so tests can index the result by line of the file. A final newline
    // adds no empty entry, and a last line without one is still returned.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t e = text.find('\n', at);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(at, e - at));
        at = e + 1;
    }
    return lines;
}

TEST(LosReport, TotalsAreSummedComponentsAndSharesAddToHundredForXAndY)
{
    // Surface 1 gives LI-TX 3 * 1 = 3 and LI-TY 0.5 * 2 = 1, surface 2 gives LI-TX -1. The totals
    // are 2 and 1, and the vector sum is taken of these, sqrt(4 + 1), not of the surfaces' own
    // magnitudes.
    LosReportFixture f(2, 1);
    f.coef.at(1, 1, 1) = 3.0;   // LI-TX per Tx of surface 1
    f.coef.at(2, 1, 1) = -1.0;  // of surface 2
    f.coef.at(1, 4, 2) = 0.5;   // LI-TY per Rx of surface 1
    f.rb.at(1, 1) = {1.0, 0.0, 0.0, 2.0, 0.0, 0.0};
    f.rb.at(2, 1) = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    f.run.ctx.outopts.los = 1;
    f.run.ctx.outopts.loscomp = LossComp::LiTall;
    const LosReportOut out = f.call();
    EXPECT_DOUBLE_EQ(totalof(out, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(totalof(out, 1, 2), 1.0);
    EXPECT_DOUBLE_EQ(totalof(out, 1, 3), std::sqrt(5.0));  // from the summed components
    EXPECT_DOUBLE_EQ(out.maxabs[0], 2.0);
    // maxabs counts positions from 0, so element 6 is LO-RX, for which no coefficient is set.
    EXPECT_DOUBLE_EQ(out.maxabs[6], 0.0);
    const std::string csv = f.csv();
    const std::vector<std::string> lines = losreport_csvlines(csv);
    // Stops the test here if the file is short, since the lines below are indexed directly.
    ASSERT_GE(lines.size(), 12u) << csv;
    EXPECT_EQ(lines[0], padto("LOS REPORT TEST", 80));
    // the file's name as it is, not padded to the width of its field
    EXPECT_EQ(lines[1], "$ " + std::string(uptoblank(f.run.ctx.jobname)) + "_loss_surf.csv");
    // The name has 18 characters with its slash. Finding it exactly that far from the end shows
    // that no blanks follow it.
    EXPECT_EQ(lines[1].find("/job_loss_surf.csv"), lines[1].size() - 18) << lines[1];
    EXPECT_EQ(lines[2], "$  1-JAN-2026  12:00:00");
    EXPECT_EQ(lines[3], "$ Surface(SID) contribution(%) to LOS");
    EXPECT_EQ(lines[6], "       LID,  Total-LI-TX,      10     ,      20     ");
    // Shares keep their sign: 3 / 2 is 150 % and -1 / 2 is -50 %, together 100.
    EXPECT_EQ(lines[7], "         1,  2.00000000E+00,  1.50000000E+02, -5.00000000E+01");
    EXPECT_EQ(lines[8], "       LID,  Total-LI-TY,      10     ,      20     ");
    EXPECT_EQ(lines[9], "         1,  1.00000000E+00,  1.00000000E+02,  0.00000000E+00");
    // vector sums: the surfaces' magnitudes 3.1623 and 1 against the total's 2.2361
    EXPECT_EQ(lines[10], "       LID,  Total-LI-TV,      10     ,      20     ");
    // Shares of a vector sum are ratios of magnitudes, here 141.4 % and 44.7 %, and need not add
    // to 100.
    EXPECT_NE(lines[11].find(fmt_e(100.0 * std::sqrt(10.0) / std::sqrt(5.0), 16, 8, 0, 1)), std::string::npos) << lines[11];
    EXPECT_NE(lines[11].find(fmt_e(100.0 / std::sqrt(5.0), 16, 8, 0, 1)), std::string::npos) << lines[11];
}

struct LosCsvCase {
    const char* name;
    LossComp loscomp;
    bool motion;
    std::vector<std::string> headers;  // the positions named by the block headers, in order
    const char* caseline;              // the first case line, when checked
};

TEST(LosReport, CsvBlocksFollowTheSelection)
{
    // In LI-TV the surfaces count by magnitude, so the -1 of surface 2 is +50 % of the total 2.
    // With all motions zero the total is 0, and the shares must print as 0 instead of the result
    // of 0 / 0.
    const std::vector<LosCsvCase> cases = {
        {"+3 and -1 in LI-TV", LossComp::LiTv, true, {"LI-TV"}, "         1,  2.00000000E+00,  1.50000000E+02,  5.00000000E+01"},
        {"all motions zero", LossComp::All, false,
         {"LI-TX", "LI-TY", "LI-TV", "LI-RX", "LI-RY", "LI-RV", "LO-RX", "LO-RY", "LO-RV"},
         "         1,  0.00000000E+00,  0.00000000E+00,  0.00000000E+00"},
        {"LORALL", LossComp::LoRall, true, {"LO-RX", "LO-RY", "LO-RV"}, nullptr},
        {"LIRALL", LossComp::LiRall, true, {"LI-RX", "LI-RY", "LI-RV"}, nullptr},
        {"single LORY", LossComp::LoRy, true, {"LO-RY"}, nullptr},
    };
    for (const LosCsvCase& c : cases) {
        LosReportFixture f(2, 1);
        f.coef.at(1, 1, 1) = 3.0;
        f.coef.at(2, 1, 1) = -1.0;
        if (c.motion) {
            f.rb.at(1, 1)[0] = 1.0;
            f.rb.at(2, 1)[0] = 1.0;
        }
        f.run.ctx.outopts.los = 1;
        f.run.ctx.outopts.loscomp = c.loscomp;
        f.call();
        const std::string csv = f.csv();
        EXPECT_EQ(csv.find("NaN"), std::string::npos) << c.name;
        EXPECT_EQ(csv.find("nan"), std::string::npos) << c.name;
        std::vector<std::string> heads;
        // The heading "       LID,  Total-" is 19 characters long, so the five after it name the
        // position.
        for (const std::string& l : losreport_csvlines(csv))
            if (l.rfind("       LID,  Total-", 0) == 0) heads.push_back(l.substr(19, 5));
        EXPECT_EQ(heads, c.headers) << c.name;
        if (c.caseline) {
            EXPECT_NE(csv.find(std::string(c.caseline) + "\n"), std::string::npos) << c.name << "\n" << csv;
        }
    }
}

TEST(LosReport, NoCsvWithoutTheOutputSwitch)
{
    LosReportFixture f(1, 1);
    f.call();
    EXPECT_FALSE(std::filesystem::exists(f.run.path("job_loss_surf.csv")));
}

TEST(LosReport, CsvLinesWrapAfter244HeaderCellsAnd245Numbers)
{
    // The total and each surface make nsurf + 1 cells. 243 surfaces fit both limits, 244 make 245
    // cells and wrap the heading alone, and 245 make 246 and wrap the case line as well.
    for (int nsurf : {243, 244, 245}) {
        LosReportFixture f(nsurf, 1);
        f.run.ctx.outopts.los = 1;
        f.run.ctx.outopts.loscomp = LossComp::LiTx;
        f.call();
        const std::vector<std::string> lines = losreport_csvlines(f.csv());
        // titles 1 + 5 comment lines, then the block
        std::vector<std::string> block(lines.begin() + 6, lines.end());
        if (!block.empty() && block.back().empty()) block.pop_back();
        const std::size_t headlines = nsurf + 1 > 244 ? 2 : 1;
        const std::size_t caselines = nsurf + 1 > 245 ? 2 : 1;
        ASSERT_EQ(block.size(), headlines + caselines) << nsurf;
        // Each cell brings its own leading comma, so commas count the cells after the LID column.
        EXPECT_EQ(occurrences(block[0], ","), static_cast<std::size_t>(std::min(nsurf + 1, 244))) << nsurf;
        if (headlines == 2) {
            // The wrapped heading must end with the last surface's SID, in 8 columns and five
            // blanks: 2440 for 244 surfaces.
            const std::string last = "," + fmt_i(10 * nsurf, 8) + "     ";
            EXPECT_EQ(block[1].substr(block[1].size() - last.size()), last) << nsurf;
            EXPECT_EQ(occurrences(block[1], ","), static_cast<std::size_t>(nsurf + 1 - 244)) << nsurf;
        }
        EXPECT_EQ(occurrences(block[headlines], ","), static_cast<std::size_t>(std::min(nsurf + 1, 245))) << nsurf;
        if (caselines == 2) {
            // With 245 surfaces one number is left over. It stands on a line of its own behind its
            // comma, and is zero because nothing moves.
            EXPECT_EQ(block[headlines + 1], ",  0.00000000E+00") << nsurf;
        }
    }
}

TEST(LosReport, ModeShapesAreListedByTheirModeNumbers)
{
    LosReportFixture f(1, 2);
    f.run.ctx.outopts.los = 1;
    f.run.ctx.outopts.loscomp = LossComp::LiTx;
    // The two cases of the motion table are listed as modes 7 and 9, and the first column is
    // headed Mode# in place of LID.
    f.call(LosMode::Modes, {7, 9});
    const std::string csv = f.csv();
    EXPECT_NE(csv.find("     Mode#,  Total-LI-TX"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n         7,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n         9,"), std::string::npos) << csv;
    EXPECT_NE(f.run.report().find("  LoS of mode shape vectors"), std::string::npos);
}

TEST(LosReport, ReportTablesAndMaxima)
{
    LosReportFixture f(1, 2);
    f.coef.at(1, 2, 2) = 1.0;    // LI-TY per Ty
    f.coef.at(1, 4, 7) = -2.0;   // LO-RX per Rx
    // Case 1 gives LI-TY 1e-3 and LO-RX -2 * 1e-5. Case 2 gives LI-TY -3e-3, which is the larger
    // in size, so the Max line shows it without its sign.
    f.rb.at(1, 1) = {0.0, 1.0e-3, 0.0, 1.0e-5, 0.0, 0.0};
    f.rb.at(1, 2) = {0.0, -3.0e-3, 0.0, 0.0, 0.0, 0.0};
    const LosReportOut out = f.call(LosMode::Static);
    EXPECT_DOUBLE_EQ(out.maxabs[1], 3.0e-3);
    EXPECT_DOUBLE_EQ(out.maxabs[6], 2.0e-5);
    const std::string rep = f.run.report();
    EXPECT_NE(rep.find("  Line-of-Sight IMAGE SPACE error\n  FP Surface Coordinate System used for X Y\n"), std::string::npos);
    EXPECT_NE(rep.find("  LoS of static load cases\n\n     LID       LI-TX       LI-TY       LI-TV       LI-RX       LI-RY       LI-RV\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("       2  0.0000E+00 -3.0000E-03  3.0000E-03  0.0000E+00  0.0000E+00  0.0000E+00\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     Max  0.0000E+00  3.0000E-03  3.0000E-03  0.0000E+00  0.0000E+00  0.0000E+00\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     LID       LO-RX       LO-RY       LO-RV\n       1 -2.0000E-05  0.0000E+00  2.0000E-05\n"), std::string::npos)
        << rep;
}

TEST(LosReport, NoCasesLeaveTheSentinelMaxima)
{
    LosReportFixture f(1, 0);
    // With no case to raise them, the maxima keep their starting value of -1e20, in the returned
    // array as in both tables.
    const LosReportOut out = f.call(LosMode::Adaptive);
    EXPECT_DOUBLE_EQ(out.maxabs[0], -1.0e20);
    const std::string rep = f.run.report();
    EXPECT_NE(rep.find("  LoS of adaptively corrected static load cases"), std::string::npos);
    EXPECT_NE(rep.find("     Max -1.0000E+20 -1.0000E+20 -1.0000E+20 -1.0000E+20 -1.0000E+20 -1.0000E+20\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     Max -1.0000E+20 -1.0000E+20 -1.0000E+20\n"), std::string::npos) << rep;
}

TEST(LosReport, NothingOnTheReportBelowThePrintLevel)
{
    LosReportFixture f(1, 1);
    // The print level governs the report text; the csv file has its own switch, outopts.los.
    f.run.ctx.outopts.diagprt = 0;
    f.call();
    EXPECT_EQ(f.run.report().find("Line-of-Sight"), std::string::npos);
}

TEST(LosReport, RadiusChangeCountsOnlyUnder3DRoc)
{
    for (int roc3d : {0, 1}) {
        LosReportFixture f(2, 1);
        f.coef.at(2, 7, 1) = 4.0;  // LI-TX per dRoC of surface 2
        // The radius change acts as a seventh degree of freedom: 4 * 0.25 = 1 when the switch is
        // on, and nothing when it is off.
        f.curv.rocres(2, 1)[0] = 0.25;
        f.run.ctx.sysopt.roc3d = roc3d;
        const LosReportOut out = f.call();
        EXPECT_DOUBLE_EQ(totalof(out, 1, 1), roc3d == 1 ? 1.0 : 0.0) << roc3d;
    }
}

// The segment borrows the coefficients of its parent, surface 1. The total stays 2 * 1 + 1 * 1 = 3
// whatever the segment does; its own row puts the segment's Tx of 5 in place of the parent's 1. A
// harmonic solution prints no racking part.
TEST(LosReport, RackingReplacesTheParentsMotionByTheSegments)
{
    for (SolType sol : {SolType::Fit, SolType::Harm}) {
        for (int diag : {0, 1}) {
            LosReportFixture f(2, 1, 1);
            f.run.ctx.runcontrol.soltype = sol;
            f.run.ctx.outopts.diagprt = diag;
            f.run.ctx.segtab.parent[1] = 1;
            f.coef.at(1, 1, 1) = 2.0;
            f.coef.at(2, 1, 1) = 1.0;
            f.coef.at(1, 5, 8) = 3.0;  // LO-RY per Ry
            f.rb.at(1, 1)[0] = 1.0;
            f.rb.at(2, 1)[0] = 1.0;
            f.rb.at(3, 1) = {5.0, 0.0, 0.0, 0.0, 1.0e-3, 0.0};  // the segment
            const LosReportOut out = f.call();
            EXPECT_DOUBLE_EQ(totalof(out, 1, 1), 3.0);
            const std::string rep = f.run.report();
            if (sol == SolType::Harm) {
                EXPECT_EQ(rep.find("Racking"), std::string::npos);
                continue;
            }
            // Both headings, one for image and one for object space, appear at print level 0 too;
            // the rows per segment need a higher level.
            EXPECT_EQ(occurrences(rep, "  Racking LOS = Delta away from Parent LOS\n"), 2u) << diag;
            EXPECT_EQ(occurrences(rep, "  LID=       1\n"), 2u) << diag;
            // 2 x 5 + 1 x 1 = 11 image; 3 x 1e-3 object
            const std::string row = "     901  1.1000E+01  0.0000E+00  1.1000E+01  0.0000E+00  0.0000E+00  0.0000E+00\n";
            const std::string orow = "     901  0.0000E+00  3.0000E-03  3.0000E-03\n";
            EXPECT_EQ(rep.find(row) != std::string::npos, diag > 0) << rep;
            EXPECT_EQ(rep.find(orow) != std::string::npos, diag > 0) << rep;
        }
    }
}

struct LosDesignCase {
    const char* name;
    int dr3test;
    int entry_dr3id;
    SolType sol;
    EqnComp comp;
    EqnSpace space;
    int passed_id;
    double expected;
};

TEST(LosReport, DesignResponseOfMatchingEqnextEntries)
{
    // Case 1: LI-TX 2, LO-RX 0.5; case 2: LI-TX -4, LO-RX 0.25. Maxima 4 and 0.5.
    const std::vector<LosDesignCase> cases = {
        {"IMG TX", 0, 5, SolType::Fit, EqnComp::Tx, EqnSpace::Img, 5, 4.0},
        {"IMG TV", 0, 5, SolType::Fit, EqnComp::Tv, EqnSpace::Img, 5, 4.0},
        {"OBJ RX", 0, 5, SolType::Fit, EqnComp::Rx, EqnSpace::Obj, 5, 0.5},
        {"OBJ TX gives 0", 0, 5, SolType::Fit, EqnComp::Tx, EqnSpace::Obj, 5, 0.0},
        {"other identifier: left as passed", 0, 6, SolType::Fit, EqnComp::Tx, EqnSpace::Img, 5, -7.0},
        {"other solution: left as passed", 0, 5, SolType::Act, EqnComp::Tx, EqnSpace::Img, 5, -7.0},
        {"DR3TEST takes the first entry's identifier", 1, 6, SolType::Fit, EqnComp::Tx, EqnSpace::Img, 5, 4.0},
    };
    for (const LosDesignCase& c : cases) {
        LosReportFixture f(1, 2);
        f.coef.at(1, 1, 1) = 1.0;
        f.coef.at(1, 4, 7) = 1.0;
        f.rb.at(1, 1) = {2.0, 0.0, 0.0, 0.5, 0.0, 0.0};
        f.rb.at(1, 2) = {-4.0, 0.0, 0.0, 0.25, 0.0, 0.0};
        RunContext& ctx = f.run.ctx;
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.paramcopy.dr3test = c.dr3test;
        // The entries are counted from 1, so the single one sits at index 1 and the count must
        // cover it.
        ctx.cardcounts.eqnext = 1;
        ctx.eqnext.on[1] = 1;
        ctx.eqnext.dr3id[1] = c.entry_dr3id;
        ctx.eqnext.sol[1] = c.sol;
        ctx.eqnext.qty[1] = EqnQty::Los;
        ctx.eqnext.comp[1] = c.comp;
        ctx.eqnext.space[1] = c.space;
        f.dr3id = c.passed_id;
        f.call();
        EXPECT_DOUBLE_EQ(f.dresp, c.expected) << c.name;
        // Under DR3TEST the identifier 5 passed in is overwritten by the entry's 6, and the caller
        // sees the new value.
        EXPECT_EQ(f.dr3id, c.dr3test ? c.entry_dr3id : c.passed_id) << c.name;
    }
}

TEST(LosReport, Dr3testWithoutEntriesKeepsTheIdentifier)
{
    LosReportFixture f(1, 1);
    // With the switch on but no entry to take an identifier from, 42 must survive and the response
    // stays as passed.
    f.run.ctx.paramcopy.dr3test = 1;
    f.dr3id = 42;
    f.call();
    EXPECT_EQ(f.dr3id, 42);
    EXPECT_DOUBLE_EQ(f.dresp, -7.0);
}

TEST(LosReport, CheckLinesCoverTheCasesOfTheCall)
{
    LosReportFixture f(1, 2);
    f.coef.at(1, 1, 1) = 1.0;
    f.rb.at(1, 1)[0] = 0.5;
    RunContext& ctx = f.run.ctx;
    ctx.paramcopy.check = 1;
    // The run's count of 5 cases is larger than the 2 in the motion table, so the number of lines
    // written must follow the table.
    ctx.casecnt.ndt = 5;  // more than the call's cases: never read past the table
    ASSERT_TRUE(ctx.io.open(ctx.units.check, f.run.path("job.check"), FileStatus::Replace));
    f.call();
    // Closing the unit puts buffered text into the file before it is read back.
    ctx.io.close(ctx.units.check);
    const std::string chk = f.run.file("job.check");
    // Comparing the whole file shows one line of the six image positions for each of the two
    // cases. A Tx of 0.5 fills LI-TX and its vector sum LI-TV; the second case did not move and is
    // all zeros.
    EXPECT_EQ(chk, "$ LOSIMAG        0       0\n"
                   "  5.00000000E-01  0.00000000E+00  5.00000000E-01  0.00000000E+00  0.00000000E+00  0.00000000E+00,\n"
                   "  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00,\n");
}

}  // namespace
}  // namespace marvex
