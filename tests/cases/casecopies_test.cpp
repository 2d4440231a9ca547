// The punch copy of the cases and the case records made from the run database's values.
#include <gtest/gtest.h>

#include <filesystem>

#include "casefixture.hpp"
#include "cases/casecopies.hpp"
#include "casedata/casescr.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex::testing {
namespace {

// Checks two paths between case data and files or scratch records. CaseCopyRun loads one punch
// case through casephase and resultsphase, or calls writecopypch directly on a hand-made table,
// and the tests look at the copy's lines or at its absence. DbRun instead hands writecasescr a
// flat array of values and reads back the scratch records and the case table. Both rest on
// quadmodel, whose output system is turned 90 degrees against the vertex frame, so a missed
// conversion moves values to another component.
struct CaseCopyRun : DriverRun {
    CaseCopyRun(int outnas, int sol = 0)
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = static_cast<SolType>(sol);
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.distsel.fea = FeaSel::All;
        ctx.outopts.outnas = static_cast<Outnas>(outnas);
        ctx.dffile.form = DfForm::Single;
        ctx.dffile.name = input("cases.pch", quadblock("COPY", 7, 1e-3));
    }
    std::string copyname() { return dir.file("job_copy.pch"); }
};

TEST(WriteCopyPch, OutnasYesWritesTheCasesAsLoadedInTheSurfaceFrame)
{
    CaseCopyRun r(2);
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    resultsphase(r.ctx, r.ds);
    auto lines = DriverRun::lines(r.copyname());
    // Six header lines, then two lines for each grid id: the model's 18 entries hold 17 different
    // ids.
    ASSERT_EQ(lines.size(), 6u + 2 * 17);  // grid 101 once, though it lies on two slots; the lens grid too
    EXPECT_EQ(lines[0], padto("$TITLE   =COPY", 70));
    EXPECT_EQ(lines[3], "$DISPLACEMENTS as read in, converted to VCID");
    EXPECT_EQ(lines[4], "$REAL OUTPUT from  Marvex  Version = 2020R1e    16-DEC-2026 21:13:45");
    EXPECT_EQ(lines[5], "$SUBCASE ID =           7");
    // Grid 106 gave T1 = 0.006 and R3 = 0.00006 in the turned output system.
    EXPECT_EQ(lines[6 + 2 * 5], "       106       G      0.000000E+00      6.000000E-03      0.000000E+00");
    // The turn is about z, so R3 keeps its place while T1 moved to T2: 1e-3 * 6 / 100 = 6e-5.
    EXPECT_EQ(lines[7 + 2 * 5], "-CONT-                  0.000000E+00      0.000000E+00      6.000000E-05");
}

TEST(WriteCopyPch, OnlyYesWritesAndPathIntegrationRunsWriteNothing)
{
    {
        CaseCopyRun r(3);  // DEBUG
        ASSERT_TRUE(casephase(r.ctx, r.ds));
        resultsphase(r.ctx, r.ds);
        EXPECT_FALSE(std::filesystem::exists(r.copyname()));
    }
    {
        CaseCopyRun r(2, 5);  // DNDT
        ResultsArray ra;
        createresults(r.ctx, ra, r.ds.grids.ngt, 1, 0, resultplanes(r.ctx), 0);
        CaseTab tab;
        // Called directly with OUTNAS at Yes and room for one case, so the solution type alone has
        // to hold the copy back.
        writecopypch(r.ctx, tab, r.ds.grids, ra, "");
        EXPECT_FALSE(std::filesystem::exists(r.copyname()));
    }
}

TEST(WriteCopyPch, RigidBodyActuatorCaseCarriesItsNegativeId)
{
    CaseCopyRun r(2, 1);
    // The counts are set by hand, since no case file is read here, and they match the 0 and 1
    // cases given to createresults below.
    r.ctx.casecnt.ndt = 0;
    r.ctx.casecnt.nat = 1;
    CaseTab tab;
    createcasetab(r.ctx, tab);
    setactcase(r.ctx, tab, 1, -302, srctype::kAugAct);
    ResultsArray ra;
    createresults(r.ctx, ra, r.ds.grids.ngt, 0, 1, resultplanes(r.ctx), 0);
    writecopypch(r.ctx, tab, r.ds.grids, ra, "X");
    auto lines = DriverRun::lines(r.copyname());
    // An assertion rather than an expectation, because lines[5] is read next and a shorter file
    // would be indexed past its end.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "$TITLE   =ACTUATOR");
    EXPECT_EQ(lines[5], "$SUBCASE ID =        -302");
}

// Opens both scratch channels and creates the case table up front, because the tests call
// writecasescr without going through casephase.
struct DbRun : DriverRun {
    DbRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr2, "", FileStatus::Scratch);
        createcasetab(ctx, tab);
    }
    CaseTab tab;
    std::vector<CaseRec> records(int unit)
    {
        // Without the rewind the read would start where the last write or read left the channel.
        ctx.io.rewind(unit);
        std::vector<CaseRec> out;
        CaseRec rec;
        while (getcaserec(ctx, unit, rec)) out.push_back(rec);
        return out;
    }
};

// One case of the 17 surface entries: entry k gets (k, 0, 0) in its output system.
std::vector<double> dbcase(double scale)
{
    std::vector<double> v;
    // Three values for each of 17 entries make 51 per case, the stride behind the offsets in the
    // tests below; the lens grid, entry 18, gets none.
    for (int k = 1; k <= 17; ++k) v.insert(v.end(), {scale * k, 0.0, 0.0});
    return v;
}

TEST(WriteCaseScr, SecondGroupIsNumberedAfterTheFirst)
{
    DbRun r;
    std::vector<double> values = {-1.0};  // a value before the start index
    for (double s : {1.0, 2.0, 3.0}) {
        auto c = dbcase(s);
        values.insert(values.end(), c.begin(), c.end());
    }
    // The start index counts from 1, so 2 skips the -1.0. The first group's two cases take 2 * 51
    // = 102 values, which is the second group's offset, and its single case starts at values[103].
    DbCases db{values, 2, {2, 1, 0, 0, 0}, {0, 2 * 51, 0}};
    writecasescr(r.ctx, DbCaseKind::Dist, db, r.ds.grids, r.tab);
    EXPECT_EQ(r.ctx.casecnt.ndt, 3);
    auto recs = r.records(r.ctx.units.scr1);
    ASSERT_EQ(recs.size(), 3u * 17);
    EXPECT_EQ(recs.back().lc, 3);
    EXPECT_EQ(recs.back().entry, 17);
    // (3 k, 0, 0) in the turned output system is (0, 3 k, 0) in the vertex frame.
    EXPECT_DOUBLE_EQ(recs.back().v[1], 3.0 * 17);
    // With 17 records per case, index 17 is the first record of case 2: entry 1 with scale 2.
    EXPECT_DOUBLE_EQ(recs[17].v[1], 2.0);

    DbRun one;
    // The same array with an empty second group: the third case's values stay unread and the
    // numbering ends at 2.
    DbCases single{values, 2, {2, 0, 0, 0, 0}, {0, 0, 0}};
    writecasescr(one.ctx, DbCaseKind::Dist, single, one.ds.grids, one.tab);
    EXPECT_EQ(one.ctx.casecnt.ndt, 2);
    EXPECT_EQ(one.records(one.ctx.units.scr1).back().lc, 2);
}

TEST(WriteCaseScr, ActuatorAndModalKinds)
{
    DbRun r;
    auto values = dbcase(1.0);
    auto more = dbcase(5.0);
    values.insert(values.end(), more.begin(), more.end());
    values.insert(values.end(), {12.5, 25.0});  // the modal step values
    writecasescr(r.ctx, DbCaseKind::Act, {values, 1, {0, 0, 1, 1, 0}, {0, 51, 0}}, r.ds.grids, r.tab);
    EXPECT_EQ(r.ctx.casecnt.nactrun, 2);
    EXPECT_EQ(r.ctx.casecnt.nat, 2);
    EXPECT_EQ(r.records(r.ctx.units.scr2).back().lc, 2);

    // The two modal cases use 102 values, so their step values are the two that follow, 12.5 and
    // 25.0. They count as distortion cases in ndt.
    writecasescr(r.ctx, DbCaseKind::Modal, {values, 1, {0, 0, 0, 0, 2}, {0, 0, 0}}, r.ds.grids, r.tab);
    EXPECT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.tab.row(1).stepval, 12.5);
    EXPECT_EQ(r.tab.row(2).stepval, 25.0);

    DbRun shortdb;
    shortdb.expectstop([&] {
        // Three cases need 3 * 51 = 153 values but the array holds 104, so the reader has to stop
        // instead of running past the end.
        writecasescr(shortdb.ctx, DbCaseKind::Dist, {values, 1, {3, 0, 0, 0, 0}, {0, 0, 0}}, shortdb.ds.grids, shortdb.tab);
    });
    EXPECT_NE(shortdb.screen.find("Run database case values end early"), std::string::npos);
}

}  // namespace
}  // namespace marvex
