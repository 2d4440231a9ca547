// The surface set-up phase in memory: grid entries with the duplicate check, the segment
// cross-reference, the weights, the geometry table, the fit requests it clears and its
// closing warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "../model/modeltest.hpp"
#include "driver/driverstate.hpp"
#include "common/parallel.hpp"
#include "driver/surfsetup.hpp"
#include "../support/onecore.hpp"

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

// The cross-reference as a walk over the segments of each parent entry's surface, in
// segment order, the last segment that holds the entry's grid id giving the partner: the
// rule the one-pass build keeps.
std::vector<std::array<std::int32_t, 4>> segxref_bywalk(const RunContext& ctx, const GridArrays& g)
{
    const CardCounts& cc = ctx.cardcounts;
    const auto n = static_cast<std::size_t>(g.ngt);
    auto firstentry = [&](int owner, int gid) {
        for (std::size_t i = 0; i < n; ++i)
            if (g.gridtab[i][0] == owner && g.gridtab[i][1] == gid) return static_cast<std::int32_t>(i + 1);
        return 0;
    };
    std::vector<std::array<std::int32_t, 4>> rows(n, {0, 0, 0, 0});
    for (std::size_t i = 0; i < n; ++i) {
        const int o = g.gridtab[i][0], gid = g.gridtab[i][1];
        auto& row = rows[i];
        for (int m = 1; m <= cc.nseg; ++m) {
            if (o <= 0 || ctx.segtab.parent[static_cast<std::size_t>(m)] != o) continue;
            row[0] = 1;
            row[1] = o;
            row[2] = 0;
            if (const std::int32_t e = firstentry(cc.nsurf + m, gid)) row[3] = e;
        }
        const int m = o - cc.nsurf;
        if (m >= 1 && m <= cc.nseg) {
            const int parent = ctx.segtab.parent[static_cast<std::size_t>(m)];
            row[0] = 2;
            row[1] = parent;
            row[2] = o;
            if (const std::int32_t e = firstentry(parent, gid)) row[3] = e;
        }
    }
    return rows;
}

TEST(BuildSegxref, SegmentsSharingGridIdsPairAsTheWalkOverSegments)
{
    // Two segmented surfaces (slots 1 and 2) and three segments (slots 3 to 5): segments
    // 1 and 2 of surface 1 share grid 3, and segment 3 of surface 2 holds grid 3 as well;
    // segment 2 lists grid 4 twice; a lens entry and a free entry carry grid 3 too. The
    // entries come in no particular order.
    test::ModelRun run;
    for (int id : {10, 20, 31, 32, 33}) run.addslot(id, 3);
    run.ctx.cardcounts.nsurf = 2;
    run.ctx.cardcounts.nseg = 3;
    run.ctx.segtab.parent[1] = 1;
    run.ctx.segtab.parent[2] = 1;
    run.ctx.segtab.parent[3] = 2;
    const std::vector<std::array<int, 2>> entries = {
        {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {3, 1}, {3, 2}, {3, 3}, {4, 4}, {4, 3}, {2, 3},
        {4, 4}, {5, 3}, {4, 5}, {-1, 3}, {0, 3}, {2, 9}, {5, 9}, {1, 3}, {3, 7},
    };
    GridArrays g;
    creategridarrays(g, static_cast<std::int64_t>(entries.size()), 1);
    g.ngt = static_cast<std::int64_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) g.gridtab[i] = {entries[i][0], entries[i][1], 0, 0, 0};
    buildsegxref(run.ctx, g);
    const auto expected = segxref_bywalk(run.ctx, g);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(g.segxref[i], expected[i]) << "entry " << i + 1 << " (owner " << entries[i][0] << ", grid " << entries[i][1] << ")";
    using Row = std::array<std::int32_t, 4>;
    // Grid 3 of surface 1 pairs with its entry on segment 2, the later of the two segments
    // that hold it (both of surface 1's entries of grid 3); grid 4 with segment 2's first
    // entry of it; grid 6 with none.
    EXPECT_EQ(g.segxref[2], (Row{1, 1, 0, 11}));
    EXPECT_EQ(g.segxref[19], (Row{1, 1, 0, 11}));
    EXPECT_EQ(g.segxref[3], (Row{1, 1, 0, 10}));
    EXPECT_EQ(g.segxref[5], (Row{1, 1, 0, 0}));
    // Each segment's grid 3 pairs with its own surface's first entry of it.
    EXPECT_EQ(g.segxref[8], (Row{2, 1, 3, 3}));
    EXPECT_EQ(g.segxref[13], (Row{2, 2, 5, 12}));
    EXPECT_EQ(g.segxref[20], (Row{2, 1, 3, 0}));
    EXPECT_EQ(g.segxref[15], (Row{0, 0, 0, 0}));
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
        run.ctx.surftab.fitwt[static_cast<std::size_t>(s)] = WeightOpt::Calc;
        run.ctx.surftab.rbwt[static_cast<std::size_t>(s)] = WeightOpt::Same;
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

// Two plates of 120 x 120 grids, each a slot of CQUAD4s with element-area weights: slot 1
// on a sphere (conic geometry: normals and errors from the surface equation), slot 2 a
// wavy sheet (FEA geometry: normals from the elements).
void twoplates(SurfsetupSetupRun& run)
{
    constexpr int kSide = 120;
    run.openreport();
    run.ctx.outopts.diagprt = 1;
    for (int s : {1, 2}) {
        run.addslot(10 * s, 1);
        auto us = static_cast<std::size_t>(s);
        run.ctx.surftab.fitwt[us] = WeightOpt::Calc;
        run.ctx.surftab.rbwt[us] = WeightOpt::Calc;
        run.ctx.surftab.rbwtid[us] = 1;  // the property of the plates' elements
        run.ctx.surftab.geomtype[us] = s == 1 ? 1 : 90;
        run.ctx.surftab.roc[us] = 500.0;
    }
    run.ctx.cardcounts.nsurf = 2;
    std::vector<NodeRec> recs;
    for (int s : {1, 2}) {
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                double x = 0.1 * i - 6.0, y = 0.1 * j - 6.0;
                double z = s == 1 ? 500.0 - std::sqrt(500.0 * 500.0 - x * x - y * y) : 0.05 * std::sin(x) * std::cos(2 * y);
                NodeRec n = node(s, 1 + i * kSide + j, x, y);
                n.x[2] = n.x[7] = z;
                recs.push_back(n);
            }
        }
    }
    for (const NodeRec& n : recs) {
        run.ctx.model.noderecs.push_back(n);
        ++run.ctx.model.nodcnt.total;
        ++run.ctx.model.nodcnt.perslot[static_cast<std::size_t>(n.owner())];
    }
    run.ds.model.ngrid = run.ctx.model.nodcnt.total;
    std::vector<ElemRec> elems;
    for (int s : {1, 2}) {
        for (int i = 0; i + 1 < kSide; ++i) {
            for (int j = 0; j + 1 < kSide; ++j) {
                ElemRec e;
                e.at(1) = s;
                e.at(2) = 4;
                e.at(3) = 1 + i * kSide + j;
                e.at(4) = 1;
                int g = 1 + i * kSide + j;
                e.grid(1) = g;
                e.grid(2) = g + kSide;
                e.grid(3) = g + kSide + 1;
                e.grid(4) = g + 1;
                elems.push_back(e);
                ++run.ctx.model.elmcnt.perslot[static_cast<std::size_t>(s)];
                ++run.ctx.model.elmcnt.total;
            }
        }
    }
    run.ds.model.elemtab = ElemTable(elems);
    run.ds.model.nelem = run.ctx.model.elmcnt.total;
}

TEST(SurfSetup, ResultsDoNotDependOnTheThreadCount)
{
    // The same set-up on one thread and on every core this process may use.
    SurfsetupSetupRun single, many;
    twoplates(single);
    twoplates(many);
    {
        testing::OneCore guard;
        EXPECT_EQ(rowthreads(), 1u);
        surfsetup(single.ctx, single.ds);
    }
    surfsetup(many.ctx, many.ds);

    const GridArrays& a = single.ds.grids;
    const GridArrays& b = many.ds.grids;
    ASSERT_EQ(a.ngt, 2 * 120 * 120);
    ASSERT_EQ(b.ngt, a.ngt);
    EXPECT_TRUE(a.gridwt == b.gridwt);
    EXPECT_TRUE(a.filewt == b.filewt);
    EXPECT_TRUE(a.gridnorm == b.gridnorm);
    EXPECT_TRUE(a.gridcell == b.gridcell);
    EXPECT_TRUE(a.elemcell == b.elemcell);
    EXPECT_EQ(a.slotwt, b.slotwt);
    EXPECT_EQ(a.slotarea, b.slotarea);
    EXPECT_EQ(a.nodemax, b.nodemax);
    EXPECT_EQ(a.nodemin, b.nodemin);
    for (std::size_t s : {1u, 2u}) {
        EXPECT_EQ(a.cellindex[s].elems, b.cellindex[s].elems);
        EXPECT_EQ(a.cellindex[s].elemstart, b.cellindex[s].elemstart);
        EXPECT_EQ(a.cellindex[s].nodes, b.cellindex[s].nodes);
        EXPECT_EQ(a.cellindex[s].nodestart, b.cellindex[s].nodestart);
    }
    for (std::size_t e = 0; e < single.ds.model.elemtab.size(); ++e)
        EXPECT_EQ(single.ds.model.elemtab.record(e).v, many.ds.model.elemtab.record(e).v);
    // The weights are the plates' own: each slot's sum is 1 and the normals are unit.
    double sum1 = 0.0;
    for (std::int64_t k = 0; k < 120 * 120; ++k) sum1 += b.gridwt[static_cast<std::size_t>(k)][0];
    EXPECT_NEAR(sum1, 1.0, 1e-12);
    const auto& n = b.gridnorm[static_cast<std::size_t>(120 * 120 + 500)];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12);
    EXPECT_EQ(single.report(), many.report());
}

TEST(SurfSetup, ZeroWeightTotalsAreReported)
{
    SurfsetupSetupRun run;
    run.openreport();
    int s = run.addslot(10, 3);
    run.ctx.surftab.fitwt[1] = WeightOpt::Vecfile;  // VECFILE from a vector file without lines: no weights
    run.ctx.surftab.rbwt[1] = WeightOpt::Same;
    run.ctx.cardcounts.vecfile = 1;
    run.ctx.io.open(run.ctx.units.vec, "", FileStatus::Scratch);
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
    run.ctx.surftab.fitwt[1] = WeightOpt::Oldfile;  // OLDFILE, and no OLDFILE% card
    run.nodes({node(1, 1, 0, 0), node(1, 2, 1, 0)});
    EXPECT_EQ(run.stopcode([&] { surfsetup(run.ctx, run.ds); }), 1);
    EXPECT_NE(run.screen.find("but the deck names no OLDFILE% file"), std::string::npos) << run.screen;
}

TEST(SurfSetup, VecfileWeightsWithoutTheFileStop)
{
    SurfsetupSetupRun run;
    run.addslot(10, 3);
    run.ctx.surftab.rbwt[1] = WeightOpt::Vecfile;  // VECFILE rigid-body weights, and no VECFILE% card
    run.nodes({node(1, 1, 0, 0), node(1, 2, 1, 0)});
    EXPECT_EQ(run.stopcode([&] { surfsetup(run.ctx, run.ds); }), 1);
    EXPECT_NE(run.screen.find(" **Error: VECFILE weights are asked for on SURWT/SEGWT (surface 10),\n"
                              "   but the deck names no VECFILE% file"),
              std::string::npos)
        << run.screen;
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
        run.ctx.surftab.gratype[s] = GratType::Phase;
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

namespace marvex {
namespace {

// The set-up tables of one run, for comparison to the bit.
struct SetupTables {
    int stop = -1;
    std::string report, screen;
    GridArrays g;
    std::vector<ElemRec> elems;
    std::vector<int> elemcount;
    std::vector<double> normrad;
};

bool sametables(const SetupTables& a, const SetupTables& b, const std::string& what)
{
    EXPECT_EQ(a.stop, b.stop) << what;
    EXPECT_EQ(a.report, b.report) << what;
    EXPECT_EQ(a.screen, b.screen) << what;
    EXPECT_TRUE(a.g.gridwt == b.g.gridwt) << what;
    EXPECT_TRUE(a.g.filewt == b.g.filewt) << what;
    EXPECT_TRUE(a.g.gridnorm == b.g.gridnorm) << what;
    EXPECT_TRUE(a.g.gridcell == b.g.gridcell) << what;
    EXPECT_TRUE(a.g.elemcell == b.g.elemcell) << what;
    EXPECT_TRUE(a.g.elemact == b.g.elemact) << what;
    EXPECT_EQ(a.g.slotwt, b.g.slotwt) << what;
    EXPECT_EQ(a.g.slotarea, b.g.slotarea) << what;
    EXPECT_EQ(a.g.nodemax, b.g.nodemax) << what;
    EXPECT_EQ(a.g.nodemin, b.g.nodemin) << what;
    EXPECT_EQ(a.g.aperrmax, b.g.aperrmax) << what;
    EXPECT_EQ(a.g.aperhalfx, b.g.aperhalfx) << what;
    EXPECT_EQ(a.g.aperhalfy, b.g.aperhalfy) << what;
    EXPECT_EQ(a.g.aperrmin, b.g.aperrmin) << what;
    EXPECT_EQ(a.g.surfboxmax, b.g.surfboxmax) << what;
    EXPECT_EQ(a.g.surfboxmin, b.g.surfboxmin) << what;
    EXPECT_EQ(a.normrad, b.normrad) << what;
    EXPECT_EQ(a.elemcount, b.elemcount) << what;
    EXPECT_EQ(a.g.cellindex.size(), b.g.cellindex.size()) << what;
    for (std::size_t s = 0; s < std::min(a.g.cellindex.size(), b.g.cellindex.size()); ++s) {
        EXPECT_EQ(a.g.cellindex[s].axis[0].n, b.g.cellindex[s].axis[0].n) << what;
        EXPECT_EQ(a.g.cellindex[s].axis[1].n, b.g.cellindex[s].axis[1].n) << what;
        EXPECT_EQ(a.g.cellindex[s].elemstart, b.g.cellindex[s].elemstart) << what << " slot " << s;
        EXPECT_EQ(a.g.cellindex[s].elems, b.g.cellindex[s].elems) << what << " slot " << s;
        EXPECT_EQ(a.g.cellindex[s].nodestart, b.g.cellindex[s].nodestart) << what << " slot " << s;
        EXPECT_EQ(a.g.cellindex[s].nodes, b.g.cellindex[s].nodes) << what << " slot " << s;
    }
    EXPECT_EQ(a.elems.size(), b.elems.size()) << what;
    for (std::size_t e = 0; e < std::min(a.elems.size(), b.elems.size()); ++e) EXPECT_EQ(a.elems[e].v, b.elems[e].v) << what;
    return !::testing::Test::HasFailure();
}

// Variations of the two plates that reach the awkward paths of the set-up's blocks.
enum class PlateCase { Ordered, Shuffled, RigidByProperty, BadGeometry };

SetupTables setupat(int threads, PlateCase c)
{
    SurfsetupSetupRun run;
    twoplates(run);
    run.ctx.surftab.rbwtid[1] = run.ctx.surftab.rbwtid[2] = 1;
    if (c == PlateCase::Shuffled) {
        // Elements of both plates in a scrambled order: every element block names entries
        // all over the table, and slot 2's elements come before slot 1's.
        std::vector<ElemRec> recs;
        for (std::size_t e = 0; e < run.ds.model.elemtab.size(); ++e) recs.push_back(run.ds.model.elemtab.record(e));
        std::vector<ElemRec> mixed;
        const std::size_t n = recs.size();
        for (std::size_t k = 0; k < n; ++k) mixed.push_back(recs[(k * 7919 + 13) % n]);
        run.ds.model.elemtab = ElemTable(mixed);
    }
    if (c == PlateCase::RigidByProperty) {
        // Slot 2's rigid-body weights from its elements of property 1 only: the first and
        // last stretch of its elements (blocks with none and blocks with some).
        run.ctx.surftab.rbwtid[2] = 1;
        ElemTable& t = run.ds.model.elemtab;
        for (std::size_t e = 0; e < t.size(); ++e) {
            ElemRef r = t[e];
            if (r.owner() == 2 && e % 20000 > 3000 && e % 20000 < 17000) r.at(4) = 2;
        }
    }
    if (c == PlateCase::BadGeometry) {
        // A sphere too small for the plate: the corners lie outside its domain, listed in
        // entry order before the run stops.
        run.ctx.surftab.roc[1] = 8.0;
        run.ctx.surftab.geomprm[1][1] = 8.0;
    }
    SetupTables t;
    {
        std::optional<testing::FirstCores> guard;
        if (threads > 0) guard.emplace(threads);
        t.stop = run.stopcode([&] { surfsetup(run.ctx, run.ds); });
    }
    t.report = run.report();
    t.screen = run.screen;
    t.g = std::move(run.ds.grids);
    for (std::size_t e = 0; e < run.ds.model.elemtab.size(); ++e) t.elems.push_back(run.ds.model.elemtab.record(e));
    for (int s = 0; s <= 3; ++s) {
        t.elemcount.push_back(run.ctx.model.elmcnt.perslot[static_cast<std::size_t>(s)]);
        t.normrad.push_back(run.ctx.surftab.normrad[static_cast<std::size_t>(s)]);
        t.normrad.push_back(run.ctx.fitopts.normrad[static_cast<std::size_t>(s)]);
    }
    return t;
}

// The set-up's tables, report and screen at 2, 3, 5 and every core are those of one core,
// for plates in order, in scrambled element order, with rigid-body weights from part of
// the elements, and with a stop for nodes off the surface.
TEST(SurfSetup, TablesAreTheSameAtAnyThreadCount)
{
    const std::pair<PlateCase, const char*> cases[] = {{PlateCase::Ordered, "ordered"},
                                                       {PlateCase::Shuffled, "shuffled"},
                                                       {PlateCase::RigidByProperty, "rigid by property"},
                                                       {PlateCase::BadGeometry, "bad geometry"}};
    for (const auto& [c, name] : cases) {
        const SetupTables one = setupat(1, c);
        if (c == PlateCase::BadGeometry) {
            EXPECT_EQ(one.stop, 1);
            EXPECT_NE(one.report.find("**Bad Geometry: Sid=      10"), std::string::npos);
        } else {
            EXPECT_EQ(one.stop, -1) << name << one.screen;
            EXPECT_GT(one.g.slotwt[2][1], 0.0) << name;
        }
        for (int threads : {2, 3, 5, 0}) {
            const SetupTables many = setupat(threads, c);
            if (!sametables(one, many, std::string(name) + " at " + std::to_string(threads) + " threads")) return;
        }
    }
}

}  // namespace
}  // namespace marvex
