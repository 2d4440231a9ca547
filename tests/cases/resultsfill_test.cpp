// The results array (planes, positions, size and the memory stop), the fill from the case
// scratch records, the rigid-body actuator cases and the sag and projected scalars that
// the results phase derives.
#include <gtest/gtest.h>

#include <cmath>

#include "casefixture.hpp"
#include "casedata/casescr.hpp"
#include "cases/readscr.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex {
namespace {

using namespace testing;

TEST(ResultsArray, FitRunsHoldTwelvePlanesAndActuatorRunsAll)
{
    DriverRun r;
    r.ctx.runcontrol.soltype = SolType::Fit;
    ResultsArray ra;
    createresults(r.ctx, ra, 100, 3, 0, resultplanes(r.ctx), 0);
    EXPECT_EQ(ra.mxx, 5400);
    EXPECT_EQ(ra.row(r.ctx, 1, 2, 1), 1800);
    EXPECT_EQ(ra.row(r.ctx, 2, 2, 1), 1806);
    EXPECT_EQ(ra.dist.size(), 100u * 3 * 12);
    ra.at(1800 + 12) = 4.0;
    EXPECT_EQ(ra.get(1812), 4.0);
    EXPECT_EQ(ra.get(1813), 0.0);  // plane 13 is not held: it reads 0
    EXPECT_THROW(ra.at(1813), std::logic_error);

    r.ctx.runcontrol.soltype = SolType::Act;
    createresults(r.ctx, ra, 10, 2, 4, resultplanes(r.ctx), 0);
    EXPECT_EQ(ra.mxx, 600);
    EXPECT_EQ(ra.row(r.ctx, 3, 3, 2), 486);
    ra.at(486 + 1) = 7.0;
    ra.at(18) = 1.0;
    EXPECT_EQ(ra.get(487), 7.0);
    EXPECT_EQ(ra.act[6 * 10 * 2 + 6], 7.0);
    r.expectstop([&] { ra.row(r.ctx, 3, 5, 1, 1); });  // beyond the fourth actuator case
}

TEST(ResultsArray, SizesAreSixtyFourBitAndTheMemoryStopNamesTheBytes)
{
    std::array<bool, kRecordValues> all{};
    all.fill(true);
    EXPECT_EQ(resultsbytes(200000, 1000, 0, all), 200000ULL * 1000 * 18 * 8);
    DriverRun r;
    ResultsArray ra;
    r.expectstop([&] { createresults(r.ctx, ra, 200000, 1000, 0, all, 1000000); });
    EXPECT_NE(r.screen.find(" **Error: Not enough memory for the results array"), std::string::npos);
    EXPECT_NE(r.screen.find("28800000000"), std::string::npos) << r.screen;
}

struct FillRun : DriverRun {
    ResultsArray ra;
    FillRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr2, "", FileStatus::Scratch);
        ctx.outopts.diagprt = 1;
    }
};

TEST(ReadScr, RecordsOfOnePairAddAndAnEmptyFileLeavesTheArray)
{
    FillRun r;
    createresults(r.ctx, r.ra, r.ds.grids.ngt, 2, 0, resultplanes(r.ctx), 0);
    putcaserec(r.ctx, r.ctx.units.scr1, {2, 3, {1, 2, 3, 4, 5, 6}});
    putcaserec(r.ctx, r.ctx.units.scr1, {2, 3, {0.1, 0, 0, 0, 0, 1e-300}});
    r.ctx.io.rewind(r.ctx.units.scr1);
    readscr(r.ctx, 1, r.ds.grids, r.ra);
    const std::int64_t p = r.ra.row(r.ctx, 1, 2, 3);
    EXPECT_EQ(r.ra.get(p + 1), 1.1);
    EXPECT_EQ(r.ra.get(p + 6), 6.0 + 1e-300);
    EXPECT_EQ(r.ra.get(r.ra.row(r.ctx, 1, 1, 3) + 1), 0.0);

    r.screen.clear();
    readscr(r.ctx, 2, r.ds.grids, r.ra);
    EXPECT_EQ(r.screen, "  Begin Read Scratch for Actuators\n  End Read Scratch for Actuators\n");
}

TEST(ReadScr, RecordBeyondTheArrayStopsWithTheCapacityMessage)
{
    FillRun r;
    createresults(r.ctx, r.ra, r.ds.grids.ngt, 1, 0, resultplanes(r.ctx), 0);
    putcaserec(r.ctx, r.ctx.units.scr1, {1, r.ds.grids.ngt + 1, {1, 2, 3, 4, 5, 6}});
    r.ctx.io.rewind(r.ctx.units.scr1);
    r.expectstop([&] { readscr(r.ctx, 1, r.ds.grids, r.ra); });
    EXPECT_NE(r.screen.find("  **Error: exceeded max array size"), std::string::npos);
}

TEST(AugRbAct, SymmetryKeepsItsDegreesOfFreedom)
{
    struct Row {
        int nseg, symm;
        std::vector<int> dofs;
    } rows[] = {{2, 0, {1, 3, 5}}, {2, 2, {2, 4, 6}}, {4, 1, {1, 5}}, {4, 3, {2, 4}}, {0, 0, {1, 2, 3, 4, 5, 6}},
                {6, 0, {3}}};
    for (const Row& row : rows) {
        FillRun r;
        auto& ctx = r.ctx;
        ctx.runcontrol.soltype = SolType::Act;
        ctx.runcontrol.nseg = row.nseg;
        ctx.runcontrol.symmtype = row.symm;
        ctx.cardcounts.arbaug = 6;
        for (int d = 1; d <= 6; ++d) ctx.arbaug.slot[static_cast<std::size_t>(d)] = 1, ctx.arbaug.dof[static_cast<std::size_t>(d)] = d;
        ctx.casecnt.nactrun = 2;
        CaseTab tab;
        createcasetab(ctx, tab);
        createresults(ctx, r.ra, r.ds.grids.ngt, 1, 2 + 6, resultplanes(ctx), 0);
        augrbact(ctx, tab, r.ds.grids, r.ra);
        ASSERT_EQ(ctx.casecnt.nat, 2 + static_cast<int>(row.dofs.size()));
        for (std::size_t i = 0; i < row.dofs.size(); ++i) {
            EXPECT_EQ(tab.actrow(3 + static_cast<int>(i)).actsub, -(100 + row.dofs[i]));
            EXPECT_EQ(tab.actrow(3 + static_cast<int>(i)).actsrc, 7);
        }
    }
}

TEST(AugRbAct, RotationMovesEachPointOfTheSurface)
{
    FillRun r;
    auto& ctx = r.ctx;
    ctx.runcontrol.soltype = SolType::Act;
    ctx.cardcounts.arbaug = 1;
    ctx.arbaug.slot[1] = 1, ctx.arbaug.dof[1] = 6;
    r.ds.grids.gridxyz[5][0] = 2, r.ds.grids.gridxyz[5][1] = 3, r.ds.grids.gridxyz[5][2] = 0;
    CaseTab tab;
    createcasetab(ctx, tab);
    createresults(ctx, r.ra, r.ds.grids.ngt, 1, 1, resultplanes(ctx), 0);
    augrbact(ctx, tab, r.ds.grids, r.ra);
    std::int64_t p = r.ra.row(ctx, 3, 1, 6);
    EXPECT_EQ(r.ra.get(p + 1), -3.0);
    EXPECT_EQ(r.ra.get(p + 2), 2.0);
    EXPECT_EQ(r.ra.get(p + 3), 0.0);
    EXPECT_EQ(r.ra.get(p + 6), 1.0);
    EXPECT_EQ(r.ra.get(r.ra.row(ctx, 3, 1, 17) + 6), 0.0);  // the segment slot keeps zero
}

// The results phase on records written straight to the scratch file.
struct PhaseRun : FillRun {
    PhaseRun()
    {
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.casecnt.ndt = 1;
        createcasetab(ctx, ds.cases.tab);
        ds.cases.tab.dist.resize(1);
    }
    void record(int entry, std::array<double, 6> v) { putcaserec(ctx, ctx.units.scr1, {1, entry, v}); }
    double value(int entry, int k)
    {
        const ResultsArray& ra = ds.cases.results;
        return ra.get(ra.row(ctx, 1, 1, entry) + k);
    }
};

TEST(ResultsPhase, SagAndProjectedScalars)
{
    {
        PhaseRun r;  // SAG, no slot with an axis of its own
        r.record(1, {0.1, 0.2, 0.3, 0, 0, 0});
        r.record(18, {0.1, 0.2, 0.3, 0, 0, 0});
        resultsphase(r.ctx, r.ds);
        EXPECT_EQ(r.value(1, 7), 0.3);
        EXPECT_EQ(r.value(1, 8), 0.3);
        EXPECT_EQ(r.value(1, 9), 0.3);
        EXPECT_EQ(r.value(18, 9), 0.0);  // a lens grid keeps zero
    }
    {
        PhaseRun r;  // NORM: the displacement along the grid's normal
        r.ctx.runcontrol.dispcomp = 1;
        r.ds.grids.gridnorm[0] = {0.6, 0.0, 0.8};
        r.record(1, {1.0, 2.0, 3.0, 0, 0, 0});
        resultsphase(r.ctx, r.ds);
        EXPECT_DOUBLE_EQ(r.value(1, 9), 0.6 + 2.4);
        EXPECT_EQ(r.value(1, 7), 3.0);
    }
    {
        PhaseRun r;  // a grazing-incidence shape: the inward radial motion
        r.ctx.surftab.geomtype[1] = 150;
        r.ds.grids.gridxyz[1][4] = 90.0;
        r.record(2, {0.0, 0.001, 0.5, 0, 0, 0});
        resultsphase(r.ctx, r.ds);
        EXPECT_DOUBLE_EQ(r.value(2, 7), -0.001);
        EXPECT_DOUBLE_EQ(r.value(2, 8), -0.001);
        EXPECT_DOUBLE_EQ(r.value(2, 9), -0.001);
    }
}

TEST(ResultsPhase, ProjectionDirectionIsChosenAfreshForEveryGrid)
{
    PhaseRun r;
    // Slot 1's fit frame is turned about x so that its y axis is the vertex z axis: the
    // sag axis surfnormals leaves for it.
    r.ctx.surftab.fcidmode[1] = 1;
    r.ds.grids.sagcos[1] = {0.0, 1.0, 0.0};
    r.record(16, {0.1, 0.2, 0.3, 0, 0, 0});  // last grid of slot 1
    r.record(17, {0.1, 0.2, 0.3, 0, 0, 0});  // the segment's grid right after it
    resultsphase(r.ctx, r.ds);
    EXPECT_NEAR(r.value(16, 9), 0.2, 1e-15);
    EXPECT_EQ(r.value(17, 9), 0.3);  // not the previous grid's axis
}

TEST(ResultsPhase, NegativeCombinationSwitchGivesAMessage)
{
    PhaseRun r;
    r.ctx.distsel.comb = -1;
    r.expectstop([&] { resultsphase(r.ctx, r.ds); });
    EXPECT_NE(r.screen.find("DISTYP combination switch is negative"), std::string::npos);
}

TEST(ResultsPhase, StatesTheArraySize)
{
    PhaseRun r;
    r.ctx.outopts.diagprt = 3;
    resultsphase(r.ctx, r.ds);
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  Results array size   =             1728 bytes"));
    EXPECT_TRUE(contains(rep, "  Total Array Size mxx=        324 = #grids*(#dist*18 + #act*6)"));
}

}  // namespace
}  // namespace marvex
