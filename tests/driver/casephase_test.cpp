// The driver's case reading: the stops when nothing can be analysed, the sources this
// build does not have, the actuator counts with rigid-body augmentation, and a run whose
// surfaces kept no grid entries.
#include <gtest/gtest.h>

#include "../cases/casefixture.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex::testing {
namespace {

struct CasePhaseRun : DriverRun {
    CasePhaseRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = 1;
        ctx.dffile.form = 1;
        ctx.dffile.name = input("cases.pch", quadblock("A", 1, 1e-3));
    }
};

TEST(CasePhase, NoDisturbancesStops)
{
    CasePhaseRun r;
    r.ctx.distsel.fea = 0;
    r.expectstop([&] { casephase(r.ctx, r.ds); });
    EXPECT_NE(r.screen.find("**Error: NO Disturbances found, can NOT continue"), std::string::npos);
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, " **Error: NO Disturbances found"));
    EXPECT_TRUE(contains(rep, "   Check Disturbance input and file data"));
    EXPECT_TRUE(contains(rep, "   Run terminated"));
}

TEST(CasePhase, ActuatorRunWithAugmentationOnly)
{
    CasePhaseRun r;
    auto& ctx = r.ctx;
    ctx.runcontrol.soltype = SolType::Act;
    ctx.actctl.fea = 0;
    ctx.cardcounts.arbaug = 2;
    ctx.arbaug.slot[1] = 1, ctx.arbaug.dof[1] = 3;
    ctx.arbaug.slot[2] = 2, ctx.arbaug.dof[2] = 4;
    ASSERT_TRUE(casephase(ctx, r.ds));
    EXPECT_EQ(r.ds.sizes.nact, 2);
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  # Augment Act cases   =        2"));
    EXPECT_TRUE(contains(rep, "  Total # Act Used      =        2"));
    resultsphase(ctx, r.ds);
    EXPECT_EQ(ctx.casecnt.nat, 2);
    ASSERT_EQ(r.ds.cases.tab.act.size(), 2u);
    EXPECT_EQ(r.ds.cases.tab.act[0].actsub, -103);
    EXPECT_EQ(r.ds.cases.tab.act[1].actsub, -204);
    const ResultsArray& ra = r.ds.cases.results;
    EXPECT_EQ(ra.get(ra.row(ctx, 3, 1, 5) + 3), 1.0);   // T3 of a slot 1 grid
    EXPECT_EQ(ra.get(ra.row(ctx, 3, 1, 17) + 3), 0.0);  // not of the segment's
}

TEST(CasePhase, RunWithoutGridEntriesPassesTheCasesOver)
{
    DriverRun r;
    r.ctx.runcontrol.feaprog = FeaProg::Nastran;
    EXPECT_FALSE(casephase(r.ctx, r.ds));
    EXPECT_EQ(r.screen, "");
}

}  // namespace
}  // namespace marvex
