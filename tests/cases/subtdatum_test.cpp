// The datum subtraction on hand-built node entries: a four-node datum moving rigidly with
// a surface (in two turned and moved frames) leaves nothing on the surface; a weighted fit
// against hand-computed motions, in full and for a symmetric half model; a single-node
// datum; two datums taken in order; and the stops.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "cases/resultsarray.hpp"
#include "cases/subtdatum.hpp"
#include "run/transforms.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {
namespace {

using SubtdatumSix = std::array<double, 6>;

struct SubtdatumNode {
    int slot;
    int vcid;
    Vec3 x;
    double w;
};

struct DatumRun : DriverRun {
    GridArrays g;
    ResultsArray ra;

    DatumRun() { resetcord(ctx.cordtab); }

    // Slots 1..nsurf are surfaces with ids 1..nsurf; then the DATUMS sets (ids base + k,
    // from the highest slot down) and the master DATUM in the last slot.
    void slots(int nsurf, int ndatums, bool master)
    {
        auto& cc = ctx.cardcounts;
        cc.nslot = nsurf + ndatums + (master ? 1 : 0);
        cc.datum = master ? 1 : 0;
        cc.ndatums = ndatums;
        for (int s = 1; s <= nsurf; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = s;
        for (int j = 1; j <= ndatums; ++j)
            ctx.surftab.id[static_cast<std::size_t>(cc.nslot - (master ? 1 : 0) - j + 1)] = ctx.datumbase + j;
        if (master) {
            ctx.surftab.id[static_cast<std::size_t>(cc.nslot)] = ctx.datumbase;
            associate(ctx.datumbase, 1, 900000000);
        }
    }
    void associate(int id, int first, int last)
    {
        const auto k = static_cast<std::size_t>(++ctx.cardcounts.datsur);
        ctx.datumlist.id[k] = id;
        ctx.datumlist.first[k] = first;
        ctx.datumlist.last[k] = last;
    }
    void nodes(const std::vector<SubtdatumNode>& list, int ncase)
    {
        creategridarrays(g, static_cast<std::int64_t>(list.size()), 1);
        for (std::size_t e = 0; e < list.size(); ++e) {
            const SubtdatumNode& n = list[e];
            g.gridtab[e] = {n.slot, static_cast<int>(e) + 1, 0, n.vcid, n.vcid};
            g.gridxyz[e] = {n.x[0], n.x[1], n.x[2], 0, 0, n.x[0], n.x[1], n.x[2], 0, 0};
            g.gridwt[e] = {n.w, n.w, 0.0};
            ctx.surftab.vcid[static_cast<std::size_t>(n.slot)] = n.vcid;
            ++ctx.model.nodcnt.perslot[static_cast<std::size_t>(n.slot)];
        }
        g.ngt = static_cast<std::int64_t>(list.size());
        createresults(ctx, ra, g.ngt, ncase, 0, resultplanes(ctx), 0);
    }
    void set(int lc, int e, const SubtdatumSix& v)
    {
        const std::int64_t p = ra.row(ctx, RowGroup::DistFirst, lc, e);
        for (int c = 0; c < 6; ++c) ra.at(p + 1 + c) = v[static_cast<std::size_t>(c)];
    }
    SubtdatumSix six(int lc, int e)
    {
        const std::int64_t p = ra.row(ctx, RowGroup::DistFirst, lc, e);
        SubtdatumSix v{};
        for (int c = 0; c < 6; ++c) v[static_cast<std::size_t>(c)] = ra.get(p + 1 + c);
        return v;
    }
};

void subtdatum_expectnear(const SubtdatumSix& got, const SubtdatumSix& want, double tol, const char* what)
{
    for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " component " << c + 1;
}

TEST(SubtDatum, RigidDatumLeavesNoMotionOnSurfaceMovingWithIt)
{
    DatumRun r;
    auto& ctx = r.ctx;
    CordEntry turned;
    turned.id = 5;
    turned.m = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    turned.origin = {0, 0, 3};
    appendcord(ctx.cordtab, turned);
    CordEntry tilted;
    tilted.id = 7;
    tilted.m = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // turned 90 degrees about x
    tilted.origin = {10, 2, 1};
    appendcord(ctx.cordtab, tilted);
    r.slots(1, 0, true);
    r.nodes({{1, 5, {3, 4, 5}, 0.5},
             {1, 5, {-2, 1, 0}, 0.5},
             {1, 5, {0, 0, 0}, 0.0},
             {2, 7, {1, 0, 0}, 0.1},
             {2, 7, {0, 1, 0}, 0.2},
             {2, 7, {-1, -1, 0}, 0.3},
             {2, 7, {0, 0, 2}, 0.4}},
            2);
    // One rigid motion about the datum frame's origin, in its axes; twice it in case 2.
    const SubtdatumSix a{1e-3, -2e-3, 3e-3, 1e-4, 2e-4, -3e-4};
    for (int lc = 1; lc <= 2; ++lc) {
        for (int e = 1; e <= 7; ++e) {
            const auto row = static_cast<std::size_t>(e - 1);
            SubtdatumSix scaled = a, out{};
            for (double& v : scaled) v *= lc;
            rbtransform(ctx, r.g.gridtab[row][4], {r.g.gridxyz[row][0], r.g.gridxyz[row][1], r.g.gridxyz[row][2]}, 7,
                        scaled, out);
            r.set(lc, e, out);
        }
    }
    ctx.surftab.opticid[2] = 5;
    subtdatum(ctx, r.g, r.ra);
    for (int lc = 1; lc <= 2; ++lc)
        for (int e = 1; e <= 7; ++e) subtdatum_expectnear(r.six(lc, e), SubtdatumSix{}, 1e-15, "rigid");

    // The datum's entries take no part in later phases.
    for (int e = 4; e <= 7; ++e) EXPECT_EQ(r.g.gridwt[static_cast<std::size_t>(e - 1)], (std::array<double, 3>{}));
    EXPECT_EQ(ctx.model.nodcnt.perslot[2], 0);
    EXPECT_EQ(ctx.model.nodcnt.perslot[1], 3);

    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  AVERAGE RIGID BODY MOTION of DATUM"));
    EXPECT_TRUE(contains(rep, "     R1=Tilt about X, R2=Tilt about Y, R3=Spin about Z (radians)"));
    EXPECT_TRUE(contains(rep, "     DID LID           T1         T2         T3         R1         R2         R3"));
    EXPECT_TRUE(contains(rep, "       0   1    1.000E-03 -2.000E-03  3.000E-03  1.000E-04  2.000E-04 -3.000E-04"));
    EXPECT_TRUE(contains(rep, "       0   2    2.000E-03 -4.000E-03  6.000E-03  2.000E-04  4.000E-04 -6.000E-04"));
}

// Four datum nodes on the axes with weights 0.1 .. 0.4; only the node at (1, 0, 0) moves,
// T3 = 1. Weighted least squares by hand: T3 = 0.14, R1 = 0.02, R2 = -0.38 with all six
// components; with only T1, T3 and R2 free, T3 = 0.04 / 0.29 and R2 = -0.11 / 0.29.
TEST(SubtDatum, WeightedFitAgainstHandComputedMotion)
{
    const struct {
        int nseg;
        SymmType symm;
        double t3, r1, r2;
    } rows[] = {{0, SymmType::SS, 0.14, 0.02, -0.38}, {2, SymmType::SA, 0.04 / 0.29, 0.0, -0.11 / 0.29}};
    for (const auto& row : rows) {
        DatumRun r;
        auto& ctx = r.ctx;
        ctx.runcontrol.nseg = row.nseg;
        ctx.runcontrol.symmtype = row.symm;
        r.slots(1, 0, true);
        r.nodes({{1, 0, {2, 3, 0}, 1.0},
                 {2, 0, {1, 0, 0}, 0.1},
                 {2, 0, {-1, 0, 0}, 0.2},
                 {2, 0, {0, 1, 0}, 0.3},
                 {2, 0, {0, -1, 0}, 0.4}},
                1);
        r.set(1, 2, {0, 0, 1, 0, 0, 0});
        subtdatum(ctx, r.g, r.ra);
        // The surface node at (2, 3, 0) stood still: it now moves by minus the datum motion.
        const double t3 = row.t3 + row.r1 * 3 - row.r2 * 2;
        subtdatum_expectnear(r.six(1, 1), SubtdatumSix{0, 0, -t3, -row.r1, -row.r2, 0}, 1e-14, "surface node");
    }
}

TEST(SubtDatum, SingleNodeDatumTakesItsOwnMotion)
{
    DatumRun r;
    auto& ctx = r.ctx;
    r.slots(1, 0, true);
    r.nodes({{1, 0, {0, 0, 0}, 1.0}, {2, 0, {1, 2, 3}, 1.0}}, 1);
    // T = (1, 2, 3) mm, R = (4, 5, 6) mrad about the origin, seen at (1, 2, 3).
    const SubtdatumSix t{1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3};
    r.set(1, 1, t);
    r.set(1, 2, {1e-3 + 5e-3 * 3 - 6e-3 * 2, 2e-3 + 6e-3 * 1 - 4e-3 * 3, 3e-3 + 4e-3 * 2 - 5e-3 * 1, 4e-3, 5e-3, 6e-3});
    subtdatum(ctx, r.g, r.ra);
    subtdatum_expectnear(r.six(1, 1), SubtdatumSix{}, 1e-16, "surface node at the origin");
    EXPECT_TRUE(contains(r.report(), "       0   1    1.000E-03  2.000E-03  3.000E-03  4.000E-03  5.000E-03  6.000E-03"));
}

// A DATUMS set referred to surface 1 only, and the master datum referred to all: the
// master goes first, and the set is measured on what the master left.
TEST(SubtDatum, MasterDatumFirstThenTheSetsOnItsResult)
{
    DatumRun r;
    auto& ctx = r.ctx;
    r.slots(2, 1, true);  // slots 1, 2 surfaces; 3 the set; 4 the master
    r.associate(ctx.datumbase + 1, 1, 1);
    r.nodes({{1, 0, {1, 0, 0}, 1.0}, {2, 0, {2, 0, 0}, 1.0}, {3, 0, {0, 1, 0}, 1.0}, {4, 0, {0, 0, 1}, 1.0}}, 1);
    const SubtdatumSix ta{1e-3, 0, 0, 0, 0, 0}, tab{1e-3, 0, 2e-3, 0, 0, 0};
    r.set(1, 1, tab);  // surface 1 and the set move with both
    r.set(1, 2, ta);   // surface 2 and the master with the master's motion only
    r.set(1, 3, tab);
    r.set(1, 4, ta);
    subtdatum(ctx, r.g, r.ra);
    for (int e : {1, 2, 4}) subtdatum_expectnear(r.six(1, e), SubtdatumSix{}, 1e-18, "entry");
    // The set's own slot lies outside its association: only the master corrected it.
    subtdatum_expectnear(r.six(1, 3), SubtdatumSix{0, 0, 2e-3, 0, 0, 0}, 1e-18, "set node");
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "       1   1    0.000E+00  0.000E+00  2.000E-03  0.000E+00  0.000E+00  0.000E+00"));
}

TEST(SubtDatum, DatumWithoutNodesOrWithSingularFitStops)
{
    {
        DatumRun r;
        r.slots(1, 0, true);
        r.nodes({{1, 0, {0, 0, 0}, 1.0}}, 1);
        r.expectstop([&] { subtdatum(r.ctx, r.g, r.ra); });
        EXPECT_NE(r.screen.find("   **Error: No grids found for Datum"), std::string::npos);
        EXPECT_TRUE(contains(r.report(), "   **Error: No grids found for Datum"));
    }
    {
        // Datum nodes without rigid-body weight give no equations at all.
        DatumRun r;
        r.slots(1, 0, true);
        r.nodes({{1, 0, {0, 0, 0}, 1.0}, {2, 0, {1, 0, 0}, 0.0}, {2, 0, {-1, 0, 0}, 0.0}}, 1);
        r.expectstop([&] { subtdatum(r.ctx, r.g, r.ra); });
        EXPECT_NE(r.screen.find("   **Error: Tilt calculation singular=> NO soln"), std::string::npos);
    }
}

TEST(SubtDatum, ActiveComponentsBySymmetry)
{
    using A = std::array<bool, 6>;
    const A all{true, true, true, true, true, true};
    EXPECT_EQ(datumactive(0, SymmType::AS, true), all);
    EXPECT_EQ(datumactive(2, SymmType::SS, true), (A{false, false, true, false, false, false}));
    EXPECT_EQ(datumactive(2, SymmType::SA, false), (A{true, false, true, false, true, false}));
    EXPECT_EQ(datumactive(2, SymmType::AA, false), (A{false, true, false, true, false, true}));
    EXPECT_EQ(datumactive(4, SymmType::SS, false), (A{false, false, true, false, false, false}));
    EXPECT_EQ(datumactive(4, SymmType::SA, false), (A{true, false, false, false, true, false}));
    EXPECT_EQ(datumactive(4, SymmType::AA, false), (A{false, false, false, false, false, true}));
    EXPECT_EQ(datumactive(4, SymmType::AS, false), (A{false, true, false, true, false, false}));
    EXPECT_EQ(datumactive(4, SymmType::Axi, false), all);
    EXPECT_EQ(datumactive(6, SymmType::SS, false), (A{false, false, true, false, false, false}));
    EXPECT_EQ(datumactive(3, SymmType::SA, false), all);
}

}  // namespace
}  // namespace marvex
