// Load combinations through the driver's case phases on the 3 x 3 quad surface: LIDs
// 20/10/20 with one input case named twice, a multi-step subcase and eigenvectors picked
// by step value (within FSTTOL and outside it), the switch without entries, and the
// case-limit stop of the count.
#include <gtest/gtest.h>

#include "casefixture.hpp"
#include "casedata/casescr.hpp"
#include "cases/lincomb.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex::testing {
namespace {

constexpr double kFourPiSq = 4.0 * 3.141592653589793 * 3.141592653589793;

struct CombRun : DriverRun {
    CombRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = FeaSel::All;
        ctx.distsel.comb = 1;
        ctx.dffile.form = DfForm::Single;
    }
    void punch(const std::vector<std::string>& lines) { ctx.dffile.name = input("cases.pch", lines); }
    // A DLCOMB (step 0) or DLCOMB1 entry.
    void entry(int lid, int caseid, double factor, double step = 0.0, srctype::Code source = srctype::kFea)
    {
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.dlcomb);
        ctx.dlcomb.lid[e] = lid;
        ctx.dlcomb.caseid[e] = caseid;
        ctx.dlcomb.factor[e] = factor;
        ctx.dlcomb.step[e] = step;
        ctx.dlcomb.source[e] = codeof(source);
    }
    void run()
    {
        ASSERT_TRUE(casephase(ctx, ds));
        resultsphase(ctx, ds);
    }
    // T2 in the vertex frame of (load case, entry): the punch blocks' T1 in the turned frame.
    double t2(int lc, int entry)
    {
        const ResultsArray& ra = ds.cases.results;
        return ra.get(ra.row(ctx, RowGroup::DistFirst, lc, entry) + 2);
    }
};

TEST(LinComb, RepeatedLidsGiveOneLoadCaseEachInOrderOfFirstAppearance)
{
    CombRun r;
    std::vector<std::string> l;
    append(l, quadblock("A", 1, 1e-3));
    append(l, quadblock("B", 2, 2e-3));
    append(l, quadblock("C", 3, 4e-3));
    r.punch(l);
    r.entry(20, 1, 1.0);
    r.entry(10, 2, 2.0);
    r.entry(20, 1, 2.0);   // the same input case again in LID 20
    r.entry(20, 3, -0.5);
    r.run();
    auto& ctx = r.ctx;
    ASSERT_EQ(ctx.casecnt.ndt, 2);
    const CaseTab& tab = r.ds.cases.tab;
    ASSERT_EQ(tab.dist.size(), 2u);
    EXPECT_EQ(tab.row(1).subcase, 20);
    EXPECT_EQ(tab.row(2).subcase, 10);
    for (int n : {1, 2}) {
        const CaseRow& row = tab.row(n);
        EXPECT_EQ(row.srctype, 6);
        EXPECT_EQ(row.step, 1);
        EXPECT_EQ(row.stepval, 1.0);
        EXPECT_EQ(row.scaleinp, 1.0);
        EXPECT_EQ(row.title, padto("Linear Combination of Input Cases", 60));
        EXPECT_EQ(row.subtitle, padto("See Linear Combination Table above for input", 60));
        EXPECT_EQ(row.label, std::string(60, ' '));
    }
    for (int n : {1, 7, 16}) {
        EXPECT_DOUBLE_EQ(r.t2(1, n), 3 * 1e-3 * n - 0.5 * 4e-3 * n);
        EXPECT_DOUBLE_EQ(r.t2(2, n), 2 * 2e-3 * n);
    }
    EXPECT_DOUBLE_EQ(r.t2(1, 17), 3e-3 - 2e-3);  // the segment's entry of grid 101

    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  # FEA Disturbance case=        3"));
    EXPECT_TRUE(contains(rep, "  # LinComb Dist cases  =        2"));
    EXPECT_TRUE(contains(rep, "  Total # Dist to Fit   =        2"));
    EXPECT_TRUE(contains(rep, "  Begin Linear Combination of Disturbance Cases"));
    // The combination's table stands in for the driver's table of the input cases.
    EXPECT_FALSE(contains(rep, "  Load case data, listed by LID  In dynamic analysis, Step#=Mode#"));
    EXPECT_TRUE(contains(rep, "  Data may be scaled on input-see table above"));
    EXPECT_TRUE(contains(rep, "    LID    LC-ID  Type   Subcase Step#      StepVal     ScaleInp    LC Factor"));
    EXPECT_TRUE(contains(rep, "      1       20   FEA         1     1   1.0000E+00   1.0000E+00   1.0000E+00"));
    EXPECT_TRUE(contains(rep, "      1       20   FEA         1     1   1.0000E+00   1.0000E+00   2.0000E+00"));
    EXPECT_TRUE(contains(rep, "      1       20   FEA         3     1   1.0000E+00   1.0000E+00  -5.0000E-01"));
    EXPECT_TRUE(contains(rep, "      2       10   FEA         2     1   1.0000E+00   1.0000E+00   2.0000E+00"));
    // The table goes into the case description lines, each row under its load case.
    int rows = 0;
    for (const CaseLine& c : tab.caselines)
        if (c.text == "     2       10   FEA         2     1   1.0000E+00   1.0000E+00   2.0000E+00") {
            EXPECT_EQ(c.lc, 2);
            ++rows;
        }
    EXPECT_EQ(rows, 1);
}

// Subcase 7 in three time steps (0.1, 0.2, 0.3) after three modes of subcase 8: each case
// is judged by its own kind, not by the kind of the last block read.
std::vector<std::string> stepspunch()
{
    std::vector<std::string> l;
    for (int m = 1; m <= 3; ++m)
        append(l, quadblock("MODE", 8, 100.0 * m, "$EIGENVECTOR",
                            fmt("(A,1PE14.7,A,I5)", {"$EIGENVALUE = ", kFourPiSq * m * m, "  MODE = ", m})));
    for (int s = 1; s <= 3; ++s)
        append(l, quadblock("TIME", 7, 1e-3 * s, "$DISPLACEMENTS", fmt("(A,1PE14.7)", {"$TIME =  ", 0.1 * s})));
    return l;
}

TEST(LinComb, StepValuesPickTimeStepsWithinTheToleranceAndModesByNumber)
{
    CombRun r;
    r.punch(stepspunch());
    r.entry(1, 7, 1.0, 0.2);
    r.entry(2, 7, 1.0, 0.2002);  // within FSTTOL = 0.001 of 0.2
    r.entry(3, 7, 1.0);          // DLCOMB: the last step
    r.entry(4, 8, 1.0, 2.9995);  // mode 3
    r.entry(5, 8, 1.0, 2.99);    // mode 2
    r.entry(6, 8, 1.0);          // the last input case of subcase 8: mode 3
    r.run();
    ASSERT_EQ(r.ctx.casecnt.ndt, 6);
    const double want[] = {2e-3, 2e-3, 3e-3, 300.0, 200.0, 300.0};
    for (int n = 1; n <= 6; ++n) EXPECT_DOUBLE_EQ(r.t2(n, 5), 5 * want[n - 1]) << "load case " << n;
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "      2        2   FEA         7     1   2.0000E-01   1.0000E+00   1.0000E+00"));
    EXPECT_TRUE(contains(rep, "      4        4   FEA         8     3   3.0000E+00   1.0000E+00   1.0000E+00"));
}

// An entry whose input case (or step) no case has is found by the match the combination
// makes, for the driver's pass over the deck's case references, which stops the run naming
// the card; the combination table marks it.
TEST(LinComb, EntryWithoutInputCaseIsFoundAndMarked)
{
    for (int diag : {0, 1}) {
        CombRun r;
        r.ctx.outopts.diagprt = diag;
        r.punch(stepspunch());
        r.entry(1, 7, 1.0, 0.2);
        r.entry(2, 7, 1.0, 0.21);  // 5 % off every step
        r.entry(2, 9, 1.0);        // no subcase 9
        ASSERT_TRUE(casephase(r.ctx, r.ds));
        EXPECT_EQ(combunmatched(r.ctx, LoadKind::Disturbance, r.ds.cases.tab, r.ds.cases.ninputdist), (std::vector<int>{2, 3}));
        resultsphase(r.ctx, r.ds);
        int marked = 0;
        for (const std::string& l : r.report()) marked += l == "  ****Error: the above loadcase does NOT exist";
        EXPECT_EQ(marked, diag > 0 ? 2 : 0);
    }
}

TEST(LinComb, SwitchOnWithoutEntriesGivesOneZeroLoadCase)
{
    CombRun r;
    r.punch(quadblock("A", 1, 1e-3));
    r.run();
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 0);
    for (int n = 1; n <= 17; ++n) EXPECT_EQ(r.t2(1, n), 0.0);
}

// Input cases of other sources, made by hand: a VEC entry ignores its step value, and the
// renumbered subcases of a DFFILE2% list are announced.
TEST(LinComb, OtherSourcesIgnoreTheStepValue)
{
    CombRun r;
    auto& ctx = r.ctx;
    ctx.dffile.form = DfForm::Offsets;
    CaseTab tab;
    createcasetab(ctx, tab);
    tab.dist.resize(2);
    tab.row(1).subcase = 5, tab.row(1).srctype = 1, tab.row(1).stepval = 1.0;
    tab.row(2).subcase = 5, tab.row(2).srctype = 2, tab.row(2).stepval = 1.0;
    r.entry(1, 5, 3.0, 0.7, srctype::kVec);
    r.entry(1, 5, 1.0, 0.0, srctype::kFea);
    ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
    for (int lc : {1, 2}) putcaserec(ctx, ctx.units.scr1, {lc, 4, {0, 0, 1.0 * lc, 0, 0, 0}});
    ctx.io.rewind(ctx.units.scr1);
    ResultsArray ra;
    createresults(ctx, ra, r.ds.grids.ngt, 1, 0, resultplanes(ctx), 0);
    lincomb(ctx, LoadKind::Disturbance, tab, ra, 1, 2);
    EXPECT_EQ(ra.get(ra.row(ctx, RowGroup::DistFirst, 1, 4) + 3), 3.0 * 2 + 1.0 * 1);
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  NEW subcase IDs used"));
    EXPECT_TRUE(contains(rep, "      1        1   VEC         5     1   1.0000E+00   0.0000E+00   3.0000E+00"));
}

TEST(LinComb, CountBeyondTheCaseCapacityStops)
{
    CombRun r;
    for (int lid = 1; lid <= 4; ++lid) r.entry(lid, 1, 1.0);
    EXPECT_EQ(casecount(r.ctx, LoadKind::Disturbance, 0, 4), 4);
    EXPECT_EQ(casecount(r.ctx, static_cast<LoadKind>(7), 9, 4), 9);  // not a mode
    r.expectstop([&] { casecount(r.ctx, LoadKind::Disturbance, 0, 3); });
    EXPECT_TRUE(contains(r.report(), "   Set PARAM MAXDIS to # dis cases"));
}

}  // namespace
}  // namespace marvex
