// The driver's case reading: the stops when nothing can be analysed, the sources this
// build does not have, the actuator counts with rigid-body augmentation, a run whose
// surfaces kept no grid entries, and the timing lines around the load of the cases.
#include <gtest/gtest.h>

#include <regex>

#include "../cases/casefixture.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex {
namespace {

using namespace testing;

struct PhaseRun : DriverRun {
    PhaseRun()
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
    PhaseRun r;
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
    PhaseRun r;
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

TEST(CasePhase, ConvertedCgnsRunsTimeTheLoadOfTheCases)
{
    struct Case {
        const char* what;
        FeaProg prog;
        int diagprt;
        bool lines;
    } cases[] = {
        {"CGNS at MED", FeaProg::Cgns, 2, true},
        {"CGNS at DEBUG", FeaProg::Cgns, 4, true},
        {"CGNS at STD", FeaProg::Cgns, 1, false},
        {"NASTRAN at MED", FeaProg::Nastran, 2, false},
    };
    const std::regex before(" before readscr  time= [0-9]{2}:[0-9]{2}:[0-9]{2}");
    const std::regex after(" after  readscr  time= [0-9]{2}:[0-9]{2}:[0-9]{2}");
    for (const Case& c : cases) {
        PhaseRun r;
        ASSERT_TRUE(casephase(r.ctx, r.ds)) << c.what;
        r.ctx.runcontrol.feaprog = c.prog;
        r.ctx.outopts.diagprt = c.diagprt;
        resultsphase(r.ctx, r.ds);
        const auto rep = r.report();
        std::ptrdiff_t at[2] = {-1, -1}, table = -1;
        for (std::size_t i = 0; i < rep.size(); ++i) {
            if (std::regex_match(rep[i], before)) at[0] = static_cast<std::ptrdiff_t>(i);
            if (std::regex_match(rep[i], after)) at[1] = static_cast<std::ptrdiff_t>(i);
            if (rep[i].find("Load case data, listed by LID") != std::string::npos) table = static_cast<std::ptrdiff_t>(i);
        }
        if (!c.lines) {
            EXPECT_EQ(at[0], -1) << c.what;
            EXPECT_EQ(at[1], -1) << c.what;
            continue;
        }
        ASSERT_GE(at[0], 0) << c.what;
        EXPECT_GT(at[1], at[0]) << c.what;
        EXPECT_GT(table, at[1]) << c.what;  // the load-case table follows the load
    }
}

}  // namespace
}  // namespace marvex
