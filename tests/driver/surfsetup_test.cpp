// The surface set-up phase in memory: grid entries with the duplicate check, the segment
// cross-reference, the weights, the geometry table, the fit requests it clears and its
// closing warnings.
#include <gtest/gtest.h>

#include <cmath>

#include "../model/modeltest.hpp"
#include "driver/driverstate.hpp"
#include "driver/surfsetup.hpp"

namespace marvex {
namespace {

NodeRec node(int owner, int gid, double x, double y)
{
    NodeRec n;
    n.i = {owner, gid, 0, 0, 0};
    n.x = {x, y, 0, std::hypot(x, y), 0, x, y, 0, std::hypot(x, y), 0};
    return n;
}

struct SurfsetupSetupRun : test::ModelRun {
    DriverState ds;
    void nodes(std::initializer_list<NodeRec> recs)
    {
        for (const NodeRec& n : recs) {
            ctx.model.noderecs.push_back(n);
            ++ctx.model.nodcnt.total;
            if (n.owner() > 0) ++ctx.model.nodcnt.perslot[static_cast<std::size_t>(n.owner())];
            if (n.owner() < 0) ++ctx.model.nodcnt.perlens[static_cast<std::size_t>(-n.owner())];
        }
        ds.model.ngrid = ctx.model.nodcnt.total;
    }
};

TEST(BuildSegxref, PairsParentAndSegmentEntries)
{
    test::ModelRun run;
    run.addslot(10, 3);
    run.addslot(20, 3);
    run.ctx.cardcounts.nsurf = 1;
    run.ctx.cardcounts.nseg = 1;
    run.ctx.segtab.parent[1] = 1;
    GridArrays g;
    creategridarrays(g, 4, 1);
    g.ngt = 4;
    g.gridtab[0] = {1, 10, 0, 0, 0};
    g.gridtab[1] = {1, 11, 0, 0, 0};
    g.gridtab[2] = {2, 11, 0, 0, 0};
    g.gridtab[3] = {2, 12, 0, 0, 0};
    buildsegxref(run.ctx, g);
    using Row = std::array<std::int32_t, 4>;
    EXPECT_EQ(g.segxref[0], (Row{1, 1, 0, 0}));
    EXPECT_EQ(g.segxref[1], (Row{1, 1, 0, 3}));
    EXPECT_EQ(g.segxref[2], (Row{2, 1, 2, 2}));
    EXPECT_EQ(g.segxref[3], (Row{2, 1, 2, 0}));
}

TEST(SurfSetup, EntriesWeightsTableAndWarnings)
{
    SurfsetupSetupRun run;
    run.openreport();
    run.ctx.jobname = (run.dir / "job").string();
    run.ctx.outopts.geom = 1;
    int s1 = run.addslot(10, 3);
    int s2 = run.addslot(20, 3);
    run.addslot(30, 3);  // selects grids the model does not have
    run.ctx.cardcounts.lens = 1;
    run.ctx.lenstab.id[1] = 7;
    for (int s : {s1, s2}) {
        run.ctx.surftab.fitwt[static_cast<std::size_t>(s)] = 0;
        run.ctx.surftab.rbwt[static_cast<std::size_t>(s)] = -1;
        run.ctx.surftab.fitflag[static_cast<std::size_t>(s)] = 1;
        run.ctx.fitopts.fittype[static_cast<std::size_t>(s)] = 10;
        run.ctx.fitopts.maxn[static_cast<std::size_t>(s)] = 4;
    }
    run.nodes({node(1, 100, 0, 0), node(1, 101, 1, 0), node(-1, 500, 0, 0), node(1, 100, 0, 0), node(2, 200, 3, 4),
               node(1, 102, 0, 1)});
    surfsetup(run.ctx, run.ds);
    const GridArrays& g = run.ds.grids;

    // Entries: slot 1 (three grids, the second record of grid 100 dropped), slot 2, the lens.
    ASSERT_EQ(g.ngt, 5);
    EXPECT_EQ(g.gridtab[2][1], 102);
    EXPECT_EQ(g.gridtab[3][0], 2);
    EXPECT_EQ(g.gridtab[4][0], -1);
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[1], 3);

    // Selected by NODE: equal weights; the lens entry has none.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(g.gridwt[static_cast<std::size_t>(k)][0], 1.0 / 3, 1e-15);
    EXPECT_DOUBLE_EQ(g.gridwt[3][0], 1.0);
    EXPECT_EQ(g.gridwt[4][0], 0.0);
    EXPECT_EQ(g.elemact.size(), 1u);

    // A slot with a single entry cannot be fitted.
    EXPECT_EQ(run.ctx.surftab.fitflag[1], 1);
    EXPECT_EQ(run.ctx.surftab.fitflag[2], 0);
    EXPECT_EQ(run.ctx.fitopts.fittype[2], 0);
    EXPECT_EQ(run.ctx.fitopts.maxn[2], 0);

    std::string report = run.report();
    EXPECT_NE(report.find("\n  End Read Model File \n"), std::string::npos) << report;
    EXPECT_NE(report.find("  **Warning: duplicate model node ignored=     100  SID=      10"), std::string::npos);
    EXPECT_NE(report.find("  **Warning: NO grids on surface    SID=           30\n"), std::string::npos) << report;

    // The geometry table: surface entries only, in entry order.
    auto lines = test::splitlines(test::readfile(run.dir / "job_geom.csv"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "      20,     200,       0, 3.00000E+00, 4.00000E+00, 0.00000E+00, 5.00000E+00, 0.00000E+00,"
                        " 0.00000E+00, 0.00000E+00, 1.00000E+00, 1.00000E+00");
}

TEST(SurfSetup, ZeroWeightTotalsAreReported)
{
    SurfsetupSetupRun run;
    run.openreport();
    int s = run.addslot(10, 3);
    run.ctx.surftab.fitwt[1] = 3;  // VECFILE without a vector file: no weights
    run.ctx.surftab.rbwt[1] = -1;
    (void)s;
    run.nodes({node(1, 1, 0, 0), node(1, 2, 1, 0)});
    surfsetup(run.ctx, run.ds);
    EXPECT_NE(run.screen.find("**Warning: Fit Area=0 for SID    =          10"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("**Warning: R-B Area=0 for SID    =          10"), std::string::npos) << run.screen;
    std::string report = run.report();
    EXPECT_NE(report.find("  **Warning: Fit Area Wt=Zero for   SID=           10"), std::string::npos) << report;
}

TEST(SurfSetup, OldfileWeightsWithoutTheFileStop)
{
    SurfsetupSetupRun run;
    run.addslot(10, 3);
    run.ctx.surftab.fitwt[1] = 2;  // OLDFILE, and no OLDFILE% card
    run.nodes({node(1, 1, 0, 0), node(1, 2, 1, 0)});
    EXPECT_EQ(run.stopcode([&] { surfsetup(run.ctx, run.ds); }), 1);
    EXPECT_NE(run.screen.find("but the deck names no OLDFILE% file"), std::string::npos) << run.screen;
}

TEST(SurfSetup, PhaseSurfaceTakesItsPolynomialRadiusForItsFit)
{
    SurfsetupSetupRun run;
    run.addslot(10, 3);
    run.addslot(11, 3);
    run.ctx.cardcounts.grating = 2;
    run.ctx.gratlist[1] = 1;
    run.ctx.gratlist[2] = 2;
    for (std::size_t s : {1u, 2u}) {
        run.ctx.surftab.diforder[s] = 1;
        run.ctx.surftab.gratype[s] = 2;  // phase surface
        run.ctx.surftab.phasenorm[s] = 3.5;
    }
    run.ctx.fitopts.phanormrad[2] = 9.0;  // given on FITPHA: kept
    run.nodes({node(1, 1, 0, 0), node(1, 2, 1, 0), node(2, 3, 0, 0), node(2, 4, 1, 0)});
    surfsetup(run.ctx, run.ds);
    EXPECT_EQ(run.ctx.fitopts.phanormrad[1], 3.5);
    EXPECT_EQ(run.ctx.fitopts.normrad[3], 3.5);
    EXPECT_EQ(run.ctx.fitopts.phanormrad[2], 9.0);
    EXPECT_EQ(run.ctx.fitopts.normrad[4], 0.0);
}

}  // namespace
}  // namespace marvex
