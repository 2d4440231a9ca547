// The displacement listing reader through the driver's case phase on the quad surface of
// the case readers (grids in a CD turned 90 degrees about z): titles, case rows, the complex
// forms, instance lines, the case selection with its factors and merges, the punch echo,
// the missing-node rule and malformed lines; and the normal-offset move `pointframe`.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "listingfixture.hpp"
#include "results/listingdisp.hpp"

namespace marvex::testing {
namespace {

// Grid 100 + n gets T1 = s n and R3 = s n / 100 (real form), for the 16 quad grids.
void quadlines(std::vector<std::string>& l, double s, int skip = 0)
{
    for (int n = 1; n <= 16; ++n)
        if (n != skip) l.push_back(dataline(100 + n, {s * n, 0, 0, 0, 0, s * n / 100}));
}

std::vector<std::string> threecases()
{
    std::vector<std::string> l = {" Result listing written by a test", " NODAL DISPLACEMENTS", " $--- STATIC RUN",
                                  " $$-- FIRST"};
    append(l, caseheader("LINEAR STATIC", "any text", 1, 1, 1.0));
    quadlines(l, 1e-3);
    l.push_back(" $--- HARMONIC RUN");
    append(l, caseheader("HARMONIC", "COMPLEXRI", 2, 3, -25.0));
    for (int n = 1; n <= 16; ++n) l.push_back(dataline(100 + n, {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    l.push_back(" $--- STATIC AGAIN");
    append(l, caseheader("LINEAR STATIC", "", 3, 1, 1.0));
    l.push_back(" $INS:Whatever");  // no assembly names: every surface keeps taking data
    quadlines(l, 2e-3);
    l.push_back(" END NODAL DISPLACEMENTS");
    l.push_back(" NODAL DISPLACEMENTS");  // a second section is never read
    append(l, caseheader("LINEAR STATIC", "", 9, 1, 1.0));
    return l;
}

TEST(ListingDisp, CasesTitlesComplexFormAndRecords)
{
    ListingRun r;
    r.listing(threecases());
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 3);
    const CaseTab& tab = r.ds.cases.tab;
    EXPECT_EQ(tab.row(1).title, padto("FE Displacement Results", 60));
    EXPECT_EQ(tab.row(1).subtitle, padto("STATIC RUN", 60));
    EXPECT_EQ(tab.row(1).label, padto("FIRST", 60));
    EXPECT_EQ(tab.row(2).subcase, 2);
    EXPECT_EQ(tab.row(2).step, 3);
    EXPECT_EQ(tab.row(2).stepval, 25.0);  // the sign is cleared
    EXPECT_EQ(tab.row(2).label, padto("FIRST", 60));  // title 2 holds across cases
    EXPECT_EQ(tab.row(3).subtitle, padto("STATIC AGAIN", 60));
    EXPECT_EQ(tab.caselabel, "Load Step  =");  // the kind of the last header read

    auto rec = r.records();
    // T1 in the turned CD is T2 in the vertex frame; R3 stays R3.
    for (int n : {1, 7, 16}) {
        EXPECT_DOUBLE_EQ(get(rec, 1, n)[1], 1e-3 * n);
        EXPECT_DOUBLE_EQ(get(rec, 1, n)[5], 1e-3 * n / 100);
        EXPECT_NEAR(get(rec, 2, n)[1], 3.0, 1e-12);        // the real part of 3 + 4i
        EXPECT_DOUBLE_EQ(get(rec, 3, n)[1], 2e-3 * n);     // read as real values again
    }
    EXPECT_DOUBLE_EQ(get(rec, 1, 17)[1], 1e-3);  // the segment's entry of grid 101
    EXPECT_EQ(rec.count({1, 18}), 0u);        // lens entries never take displacements
    EXPECT_EQ(rec.size(), 3u * 17u);
    EXPECT_NE(r.screen.find("   Begin Read of Dist Subcase     =       2       3   2.5000E+01"), std::string::npos);
}

TEST(ListingDisp, MagnitudePhaseAndShortLines)
{
    ListingRun r;
    std::vector<std::string> l = {" NODAL DISP"};
    append(l, caseheader("MODES", "COMPLEXMP", 4, 2, 10.0));
    for (int n = 1; n <= 16; ++n) l.push_back(dataline(100 + n, {2, 60}));  // the rest of the line is 0
    // No END: the end of the file closes the section.
    r.listing(l);
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    auto rec = r.records();
    EXPECT_NEAR(get(rec, 1, 5)[1], 1.0, 1e-12);
    EXPECT_EQ(get(rec, 1, 5)[5], 0.0);
    EXPECT_EQ(r.ds.cases.tab.caselabel, "Frequency  =");
}

// The deck's selection: DFCASE factors first, then a DFCASE1 entry of step mode LAST whose
// later cases of the same subcase merge into the first.
TEST(ListingDisp, RangesFactorsAndLastMerge)
{
    ListingRun r;
    RunContext& ctx = r.ctx;
    ctx.distsel.fea = FeaSel::Ranges;
    ctx.cardcounts.dfcase = 1;
    ctx.dfcase.lo[1] = 1, ctx.dfcase.hi[1] = 1, ctx.dfcase.factor[1] = 2.0, ctx.dfcase.factor2[1] = 3.0;
    ctx.cardcounts.dfcase1 = 1;
    ctx.dfcase1.lo[1] = 5, ctx.dfcase1.hi[1] = 5, ctx.dfcase1.factor[1] = 1.0, ctx.dfcase1.factor2[1] = 1.0;
    ctx.dfcase1.step[1] = StepRule::Last;
    std::vector<std::string> l = {" NODAL DISP", " $--- A"};
    append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
    quadlines(l, 1e-3);
    l.push_back(" $--- B");
    append(l, caseheader("NONLINEAR STATIC", "", 5, 1, 0.5));
    quadlines(l, 1e-3, 3);  // grid 103 comes with the next step
    l.push_back(" $--- B");
    append(l, caseheader("NONLINEAR STATIC", "", 5, 2, 1.0));
    quadlines(l, 5e-3);
    l.push_back(" $--- C");
    append(l, caseheader("LINEAR STATIC", "", 7, 1, 1.0));  // selected by nothing
    quadlines(l, 9.0);
    l.push_back(" END");
    r.listing(l);
    ASSERT_TRUE(casephase(ctx, r.ds));
    ASSERT_EQ(ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ds.cases.tab.row(1).scaleinp, 2.0);
    EXPECT_EQ(r.ds.cases.tab.row(2).stepval, 0.5);  // the first step's descriptors stay
    auto rec = r.records();
    EXPECT_DOUBLE_EQ(get(rec, 1, 4)[1], 2 * 4e-3);
    EXPECT_DOUBLE_EQ(get(rec, 1, 4)[5], 3 * 4e-5);
    EXPECT_DOUBLE_EQ(get(rec, 2, 4)[1], 4e-3);   // the first value stands
    EXPECT_DOUBLE_EQ(get(rec, 2, 3)[1], 15e-3);  // filled by the merged step
    EXPECT_EQ(rec.size(), 2u * 17u);
}

// DISTYP NAMES uses the DFCASE1 entries alone; once a LAST entry has taken a case, a later
// case of that subcase taken by an ALL entry merges into it too.
TEST(ListingDisp, NamesLastMergeStaysOn)
{
    ListingRun r;
    RunContext& ctx = r.ctx;
    ctx.distsel.fea = FeaSel::Names;
    ctx.cardcounts.dfcase = 1;  // not used by NAMES
    ctx.dfcase.lo[1] = 1, ctx.dfcase.hi[1] = 9, ctx.dfcase.factor[1] = 2.0, ctx.dfcase.factor2[1] = 2.0;
    ctx.cardcounts.dfcase1 = 2;
    ctx.dfcase1.lo[1] = 5, ctx.dfcase1.hi[1] = 5, ctx.dfcase1.factor[1] = 1.0, ctx.dfcase1.factor2[1] = 1.0;
    ctx.dfcase1.step[1] = StepRule::Last;
    ctx.dfcase1.lo[2] = 6, ctx.dfcase1.hi[2] = 6, ctx.dfcase1.factor[2] = 1.0, ctx.dfcase1.factor2[2] = 1.0;
    ctx.dfcase1.step[2] = StepRule::All;
    std::vector<std::string> l = {" NODAL DISP"};
    for (auto [sub, step, skip] : {std::tuple{6, 1, 2}, std::tuple{5, 1, 0}, std::tuple{6, 2, 0}, std::tuple{1, 1, 0}}) {
        l.push_back(" $--- STEP");
        append(l, caseheader("LINEAR STATIC", "", sub, step, 1.0));
        quadlines(l, 1e-3 * step, skip);
    }
    r.listing(l);
    ASSERT_TRUE(casephase(ctx, r.ds));
    ASSERT_EQ(ctx.casecnt.ndt, 2);  // subcase 6 twice (merged), subcase 5; subcase 1 not named
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 6);
    EXPECT_EQ(r.ds.cases.tab.row(2).subcase, 5);
    auto rec = r.records();
    EXPECT_DOUBLE_EQ(get(rec, 1, 2)[1], 4e-3);  // grid 102 came with the second step
    EXPECT_DOUBLE_EQ(get(rec, 1, 3)[1], 3e-3);
}

// Instance lines: grid 101 of one occurrence feeds the surface that selects that
// occurrence only.
TEST(ListingDisp, InstanceLinesRouteGridsToTheirSurfaces)
{
    ListingRun r;
    RunContext& ctx = r.ctx;
    for (const char* name : {"Cell", "Pad-1", "Pad-2"}) ctx.asmnames.asmname.set(static_cast<std::size_t>(++ctx.asmnames.nasm), name);
    auto inst = [&](std::initializer_list<int> path) {
        auto s = static_cast<std::size_t>(++ctx.asmnames.nasmset);
        ctx.asmnames.asmsetlen[s] = static_cast<int>(path.size());
        int k = 0;
        for (int p : path) ctx.asmnames.asmset[s][static_cast<std::size_t>(++k)] = p;
    };
    inst({1, 2});
    inst({1, 3});
    ctx.cardcounts.surdef = 2;
    ctx.surfrange.sid[1] = 1, ctx.surfrange.asmset[1] = 1;
    ctx.surfrange.sid[2] = 2, ctx.surfrange.asmset[2] = 2;
    std::vector<std::string> l = {" NODAL DISP"};
    append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
    l.push_back(" $INS:Cell");
    l.push_back(" $INS:Cell/Pad-1");  // two instance lines: the second counts
    quadlines(l, 1e-3);
    l.push_back(" $INS:Cell/Pad-2");
    l.push_back(dataline(101, {7.0}));
    l.push_back(" END");
    r.listing(l);
    ASSERT_TRUE(casephase(ctx, r.ds));
    auto rec = r.records();
    EXPECT_DOUBLE_EQ(get(rec, 1, 1)[1], 1e-3);
    EXPECT_DOUBLE_EQ(get(rec, 1, 17)[1], 7.0);
}

TEST(ListingDisp, PunchEchoUnderOutnasDebug)
{
    ListingRun r;
    r.ctx.outopts.outnas = Outnas::Debug;
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.copypch, r.dir.file("job_copy.pch"), FileStatus::Unknown));
    r.listing(threecases());
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    r.ctx.io.close(r.ctx.units.copypch);
    auto pch = DriverRun::lines(r.dir.file("job_copy.pch"));
    ASSERT_GE(pch.size(), 8u);
    EXPECT_EQ(pch[0], "$TITLE   =" + padto("STATIC RUN", 60));
    EXPECT_EQ(pch[1], "$SUBTITLE=" + padto("FIRST", 60));
    EXPECT_EQ(pch[3], "$DISPLACEMENTS as read in, converted to PCH");
    EXPECT_EQ(pch[4].rfind("$REAL OUTPUT from  Marvex  Version = ", 0), 0u);
    EXPECT_EQ(pch[5], "$SUBCASE ID =           1");
    EXPECT_EQ(pch[6], "       101       G      1.000000E-03      0.000000E+00      0.000000E+00");
    EXPECT_EQ(pch[7], "-CONT-                  0.000000E+00      0.000000E+00      1.000000E-05");
    // Three headers of six lines and 16 grids of two lines each per case.
    EXPECT_EQ(pch.size(), 3u * (6u + 32u));
}

TEST(ListingDisp, MissingGridStopsUnlessNodata)
{
    for (int nodata : {0, 1}) {
        ListingRun r;
        r.ctx.iparam[6] = nodata;
        std::vector<std::string> l = {" NODAL DISP"};
        append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
        quadlines(l, 1e-3, 5);
        r.listing(l);
        if (nodata == 0) {
            r.expectstop([&] { casephase(r.ctx, r.ds); });
            EXPECT_TRUE(contains(r.report(), " **FATAL ERROR: Missing nodal data"));
        } else {
            ASSERT_TRUE(casephase(r.ctx, r.ds));
            EXPECT_EQ(r.records().size(), 16u);  // 15 grids of slot 1, grid 101 of slot 2
        }
    }
}

// Lines the listing form does not allow stop the run with the format error and the line.
TEST(ListingDisp, MalformedLinesStopWithTheFormatError)
{
    const std::vector<std::string> bad[] = {
        {dataline(101, {1.0}), " 102 1.0 0.0 x.5"},                           // a letter in a value
        {dataline(101, {1.0}), " $$-- title 2 after data"},                   // not a data line
        {dataline(101, {1.0}), " Node  UX  UY  UZ"},                          // a column heading
        {dataline(101, {1.0}), " 102\t1.0 0.0 0.5"},                          // a tab: no blank in a results file
    };
    for (const auto& lines : bad) {
        ListingRun r;
        std::vector<std::string> l = {" NODAL DISP"};
        append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
        append(l, lines);
        r.listing(l);
        r.expectstop([&] { casephase(r.ctx, r.ds); });
        auto rep = r.report();
        EXPECT_TRUE(contains(rep, " **Format Error while reading displacements  ")) << lines.back();
        EXPECT_TRUE(contains(rep, " **The following line cannot be read"));
    }
    // A case line with a letter is the same error.
    ListingRun r;
    r.listing({" NODAL DISP", " LINEAR STATIC", "", " 1 one 1.0"});
    r.expectstop([&] { casephase(r.ctx, r.ds); });
}

// The case capacity: as many cases as it holds are read, one more stops the run.
TEST(ListingDisp, CaseBeyondTheCapacityStops)
{
    for (int ncases : {2, 3}) {
        ListingRun r;
        std::vector<std::string> l = {" NODAL DISP"};
        for (int lc = 1; lc <= ncases; ++lc) {
            l.push_back(" $--- CASE");
            append(l, caseheader("LINEAR STATIC", "", lc, 1, 1.0));
            quadlines(l, 1e-3);
        }
        r.listing(l);
        createcasetab(r.ctx, r.ds.cases.tab);
        r.ds.cases.tab.mxdis = 2;
        ASSERT_TRUE(r.ctx.io.open(r.ctx.units.scr1, "", FileStatus::Scratch));
        if (ncases == 2) {
            readdisp(r.ctx, r.ds.cases.tab, r.ds.grids, r.ds.banner);
            EXPECT_EQ(r.ctx.casecnt.ndt, 2);
            continue;
        }
        r.expectstop([&] { readdisp(r.ctx, r.ds.cases.tab, r.ds.grids, r.ds.banner); });
        auto rep = r.report();
        EXPECT_TRUE(contains(rep, listdirected({" **Array size error:  # dis case >", 2}))) << rep.size();
        EXPECT_TRUE(contains(rep, "   Set PARAM MAXDIS to # dis cases"));
    }
}

TEST(ListingDisp, PointFrameMovesTranslationsAlongTheNormal)
{
    const Vec3 pos{1.0, 2.0, 3.0};
    Vec6 v{1e-3, 2e-3, 3e-3, 0.0, 1e-4, 0.0};
    Vec6 same = v;
    pointframe(0.0, pos, {0, 0, 1}, same);
    EXPECT_EQ(same, v);
    // A rotation about y with the normal along z moves the point at offset s by s theta in x.
    Vec6 moved{0, 0, 0, 0, 1e-4, 0};
    pointframe(50.0, pos, {0, 0, 1}, moved);
    EXPECT_NEAR(moved[0], 50.0 * 1e-4, 1e-15);
    EXPECT_NEAR(moved[1], 0.0, 1e-15);
    EXPECT_NEAR(moved[4], 1e-4, 1e-15);
    // Any normal: T + R x (s u), R unchanged.
    const Vec3 n{0.9995, 0.0, std::sqrt(1 - 0.9995 * 0.9995)};
    Vec6 w{1e-3, -2e-3, 5e-4, 1e-5, -3e-5, 2e-5};
    Vec6 expect = w;
    const double s = 7.0;
    expect[0] += s * (w[4] * n[2] - w[5] * n[1]);
    expect[1] += s * (w[5] * n[0] - w[3] * n[2]);
    expect[2] += s * (w[3] * n[1] - w[4] * n[0]);
    pointframe(s, pos, n, w);
    for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(w[c], expect[c], 1e-15) << c;
    Vec6 zero{1, 1, 1, 1, 1, 1};
    pointframe(1.0, pos, {0, 0, 0}, zero);
    EXPECT_EQ(zero, Vec6{});
}

}  // namespace
}  // namespace marvex
