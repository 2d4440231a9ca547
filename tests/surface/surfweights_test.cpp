// Surface weights: element-area, equal, file and node-set weights, apertures and
// obstructions, and the fall-backs with their warnings.
#include <gtest/gtest.h>

#include <cmath>

#include "surface/surfweights.hpp"
#include "surftest.hpp"
#include "../support/onecore.hpp"
#include "surface/weightapply.hpp"

namespace marvex {
namespace {

using test::addfan;
using test::SurfRun;

constexpr int kN = 12;  // triangles of the fan
const double kArea = kN * 0.5 * std::sin(2 * M_PI / kN);  // polygon of radius 1

// A circular aperture (ellipse with equal semi-axes) or obstruction of radius r on slot s.
void circle(SurfRun& run, int s, double r, bool obstruction)
{
    ShapeTab& t = obstruction ? run.ctx.obsttab : run.ctx.apertab;
    int& count = obstruction ? run.ctx.cardcounts.nobst : run.ctx.cardcounts.naper;
    auto e = static_cast<std::size_t>(++count);
    t.slot[e] = s;
    t.logic[e] = AperLogic::First;
    t.shape[e] = 1;
    t.d1[e] = r;
    t.d2[e] = r;
    t.frame[e] = AperFrame::Vcid;
    auto us = static_cast<std::size_t>(s);
    (obstruction ? run.ctx.surftab.nobst[us] : run.ctx.surftab.naper[us]) = 1;
}

TEST(Surfweights, FlatDiscWeighsNodesByTheirTriangles)
{
    SurfRun run;
    int s = run.addslot(10);
    int centre = addfan(run, s, kN, 1.0, 0.0, 100, 1);
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    EXPECT_NEAR(run.sum(s, 0), 1.0, 1e-12);
    EXPECT_NEAR(run.sum(s, 1), 1.0, 1e-12);
    // The centre is in all 12 triangles, each rim node in 2.
    EXPECT_NEAR(run.wt(centre, 0) / run.wt(centre + 1, 0), 6.0, 1e-9);
    EXPECT_NEAR(run.g.slotwt[1][0], kArea, 1e-12);
    EXPECT_NEAR(run.g.slotarea[1], kArea, 1e-12);
    // SAME: the rigid-body weights are the area weights.
    EXPECT_NEAR(run.wt(centre, 1), run.wt(centre, 0), 1e-15);
    EXPECT_NEAR(run.raw(centre, 0), kArea / 3.0, 1e-12);  // the raw weight: a third of every triangle
}

TEST(Surfweights, TiltedDiscProjectsItsAreaButKeepsTheWeights)
{
    SurfRun flat, tilted;
    int s = flat.addslot(10);
    int c = addfan(flat, s, kN, 1.0, 0.0, 100, 1);
    flat.finish();
    tilted.addslot(10);
    addfan(tilted, 1, kN, 1.0, 30.0, 100, 1);
    tilted.finish();
    surfweights(flat.ctx, flat.elems, flat.g);
    surfweights(tilted.ctx, tilted.elems, tilted.g);
    EXPECT_NEAR(tilted.g.slotwt[1][0], std::cos(M_PI / 6) * tilted.g.slotarea[1], 1e-12);
    EXPECT_NEAR(tilted.g.slotarea[1], kArea, 1e-12);
    for (int k = 0; k <= kN; ++k) EXPECT_NEAR(tilted.wt(c + k, 0), flat.wt(c + k, 0), 1e-12);
}

TEST(Surfweights, ApertureDropsElementsThatReachOutside)
{
    // Aperture of radius 0.5: every triangle has rim nodes outside it.
    SurfRun run;
    int s = run.addslot(10);
    int centre = addfan(run, s, kN, 1.0, 0.0, 100, 1);
    circle(run, s, 0.5, false);
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    for (ElemView e : run.elems) EXPECT_EQ(e.owner(), 0);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], 0);
    EXPECT_EQ(run.ctx.surftab.fitwt[1], WeightOpt::Equal);  // fell back to EQUAL
    EXPECT_NE(run.screen.find(" **Warning: No elements on surface SID=           10"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("   EQUAL area weighting will be assigned ARWT"), std::string::npos);
    EXPECT_DOUBLE_EQ(run.wt(centre, 0), 1.0);  // the only node inside
    for (int k = 1; k <= kN; ++k) EXPECT_EQ(run.wt(centre + k, 0), 0.0);
}

TEST(Surfweights, ObstructionTakesTheCentreOut)
{
    // A ring of elements around an obstructed centre: a fan inside radius 1 and no
    // element touches the centre except the fan's; obstruction radius 0.2 removes it.
    SurfRun run;
    int s = run.addslot(10);
    int centre = addfan(run, s, kN, 1.0, 0.0, 100, 1);
    circle(run, s, 0.2, true);
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    // Every element touches the obstructed centre, so all are dropped; the rim keeps
    // equal weights.
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], 0);
    EXPECT_EQ(run.wt(centre, 0), 0.0);
    EXPECT_NEAR(run.wt(centre + 1, 0), 1.0 / kN, 1e-12);
    EXPECT_NEAR(run.sum(s, 0), 1.0, 1e-12);
}

TEST(Surfweights, NodeSetGivesTheRigidBodyWeights)
{
    SurfRun run;
    int s = run.addslot(10);
    int centre = addfan(run, s, kN, 1.0, 0.0, 100, 1);
    run.ctx.surftab.rbwt[1] = WeightOpt::Node;  // NODE
    run.ctx.cardcounts.surrb = 2;
    run.ctx.surfrb.sid[1] = 10;
    run.ctx.surfrb.first[1] = 101;
    run.ctx.surfrb.last[1] = 103;
    run.ctx.surfrb.sid[2] = 10;  // overlaps grid 103: it still counts once
    run.ctx.surfrb.first[2] = 103;
    run.ctx.surfrb.last[2] = 104;
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(run.wt(centre + k, 1), 0.25);
    EXPECT_EQ(run.wt(centre, 1), 0.0);
    EXPECT_EQ(run.wt(centre + 5, 1), 0.0);
    EXPECT_DOUBLE_EQ(run.g.slotwt[1][1], 4.0);
}

TEST(Surfweights, RigidBodyCalcWithoutPropertyKeepsZeros)
{
    SurfRun run;
    int s = run.addslot(10);
    addfan(run, s, kN, 1.0, 0.0, 100, 1);
    run.ctx.surftab.rbwt[1] = WeightOpt::Calc;  // CALC, field 6 blank: property 0
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.sum(s, 1), 0.0);
    EXPECT_NEAR(run.sum(s, 0), 1.0, 1e-12);
}

TEST(Surfweights, NodeSelectionFallsBackToEqualWeights)
{
    for (int sol : {0, 10}) {
        SurfRun run;
        int s = run.addslot(7, 3);  // NODE selection: no elements
        run.ctx.runcontrol.soltype = static_cast<SolType>(sol);
        for (int k = 0; k < 4; ++k) run.addnode(s, 1 + k, {double(k), 0, 0});
        run.finish();
        surfweights(run.ctx, run.elems, run.g);
        for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(run.wt(k, 0), 0.25);
        bool warned = run.screen.find("No elements on surface") != std::string::npos;
        EXPECT_EQ(warned, sol != 10) << "sol " << sol;
    }
}

TEST(Surfweights, SingleNodeSlotWeighsOne)
{
    SurfRun run;
    int s = run.addslot(7, 3);
    run.addnode(s, 5, {1, 2, 0});
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.ctx.surftab.fitwt[1], WeightOpt::Equal);
    EXPECT_EQ(run.ctx.surftab.rbwt[1], WeightOpt::Equal);
    EXPECT_DOUBLE_EQ(run.wt(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(run.wt(1, 1), 1.0);
}

TEST(Surfweights, SegmentWithoutElementsMakesItsSurfaceEqual)
{
    SurfRun run;
    int s = run.addslot(10);
    addfan(run, s, kN, 1.0, 0.0, 100, 1);
    run.ctx.surftab.rbwt[1] = WeightOpt::Calc;
    // Segment 20 of surface 10: slot 2, nodes but no elements.
    int g = run.addslot(20, 3);
    run.ctx.cardcounts.nsurf = 1;
    run.ctx.cardcounts.nseg = 1;
    run.ctx.segtab.parent[1] = s;
    run.addnode(g, 101, {1, 0, 0});
    run.addnode(g, 102, {0.5, 0.8, 0});
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.ctx.surftab.fitwt[1], WeightOpt::Equal);
    EXPECT_EQ(run.ctx.surftab.rbwt[1], WeightOpt::Equal);
    EXPECT_NE(run.screen.find(" **Warning: Area wt set to Equal for SID=      10\n   because segment has no elements SEGID=      20"),
              std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find(" **Warning:  RB  wt set to Equal for SID=      10"), std::string::npos);
    EXPECT_NEAR(run.wt(1, 0), 1.0 / (kN + 1), 1e-12);
}

TEST(Surfweights, FileWeightsDropElementsWithAMissingNode)
{
    SurfRun run;
    int s = run.addslot(10);
    int centre = addfan(run, s, kN, 1.0, 0.0, 100, 1);
    run.ctx.surftab.fitwt[1] = WeightOpt::Vecfile;  // VECFILE
    run.finish();
    for (int k = 0; k <= kN; ++k) run.g.filewt[static_cast<std::size_t>(centre - 1 + k)][0] = 2.0;
    run.g.filewt[static_cast<std::size_t>(centre)][0] = 0.0;  // first rim node: no value
    surfweights(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], kN - 2);
    EXPECT_EQ(run.elems[0].owner(), 0);
    EXPECT_EQ(run.elems[kN - 1].owner(), 0);
    EXPECT_EQ(run.wt(centre + 1, 0), 0.0);
    EXPECT_NEAR(run.wt(centre, 0), 1.0 / kN, 1e-12);
    EXPECT_DOUBLE_EQ(run.g.slotwt[1][0], 2.0 * kN);
}

TEST(Surfweights, EntryOutsideTheApertureTakesItsSegmentTwinOff)
{
    // Parent surface 10 (slot 1) with the fan and an aperture of radius 0.5; its segment
    // 20 (slot 2) holds rim grids 101 and 102 on its own, with equal weights.
    SurfRun run;
    int s = run.addslot(10);
    int centre = addfan(run, s, kN, 1.0, 0.0, 100, 1);
    circle(run, s, 0.5, false);
    int g = run.addslot(20, 3);
    run.ctx.cardcounts.nsurf = 1;
    run.ctx.cardcounts.nseg = 1;
    run.ctx.segtab.parent[1] = s;
    int t1 = run.addnode(g, 101, {1, 0, 0});
    int t2 = run.addnode(g, 102, {0.9, 0.5, 0});
    int t3 = run.addnode(g, 900, {0.1, 0.1, 0});
    run.finish();
    // The cross-reference as the set-up builds it: rim entries 1 and 2 of the parent pair
    // with the segment's entries.
    run.g.segxref[static_cast<std::size_t>(centre)] = {1, s, 0, t1};
    run.g.segxref[static_cast<std::size_t>(centre + 1)] = {1, s, 0, t2};
    run.g.segxref[static_cast<std::size_t>(t1 - 1)] = {2, s, g, centre + 1};
    run.g.segxref[static_cast<std::size_t>(t2 - 1)] = {2, s, g, centre + 2};
    surfweights(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.wt(t1, 0), 0.0);
    EXPECT_EQ(run.wt(t2, 0), 0.0);
    EXPECT_DOUBLE_EQ(run.wt(t3, 0), 1.0);  // the segment's total is its remaining entry
    EXPECT_DOUBLE_EQ(run.g.slotwt[2][0], 1.0);
}

TEST(Surfweights, RigidBodyElementsByPropertyAndId)
{
    struct Case {
        WeightOpt option;
        int first, last;
        int expected;  // number of triangles that count
    } cases[] = {{WeightOpt::Prop, 1, 1, kN}, {WeightOpt::Prop, 2, 5, 0}, {WeightOpt::Elem, 1, 3, 3}, {WeightOpt::Elem, 50, 60, 0}};
    for (const Case& c : cases) {
        SurfRun run;
        int s = run.addslot(10);
        int centre = addfan(run, s, kN, 1.0, 0.0, 100, 1);
        run.ctx.surftab.rbwt[1] = c.option;
        run.ctx.cardcounts.surrb = 1;
        run.ctx.surfrb.sid[1] = 10;
        run.ctx.surfrb.first[1] = c.first;
        run.ctx.surfrb.last[1] = c.last;
        run.finish();
        surfweights(run.ctx, run.elems, run.g);
        double tri = kArea / kN;
        EXPECT_NEAR(run.g.slotwt[1][1], c.expected * tri, 1e-12) << codeof(c.option) << " " << c.first;
        if (c.expected > 0) {
            EXPECT_NEAR(run.sum(s, 1), 1.0, 1e-12);
            EXPECT_NEAR(run.wt(centre, 1), 1.0 / 3.0, 1e-12);
        }
    }
}

TEST(Surfweights, EqualAreaWeightsLeaveRigidBodySetNodesOut)
{
    SurfRun run;
    int s = run.addslot(10, 3);
    run.ctx.surftab.fitwt[1] = WeightOpt::Equal;
    run.ctx.surftab.rbwt[1] = WeightOpt::Node;
    for (int k = 0; k < 4; ++k) run.addnode(s, 1 + k, {double(k), 0, 0});
    run.ctx.model.rbnoderecs.push_back({1, 4, 0, 0, 0});  // grid 4 is there for the rigid-body set only
    run.ctx.cardcounts.surrb = 1;
    run.ctx.surfrb.sid[1] = 10;
    run.ctx.surfrb.first[1] = 4;
    run.ctx.surfrb.last[1] = 4;
    run.finish();
    surfweights(run.ctx, run.elems, run.g);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(run.wt(k, 0), 1.0 / 3, 1e-15);
    EXPECT_EQ(run.wt(4, 0), 0.0);
    EXPECT_DOUBLE_EQ(run.wt(4, 1), 1.0);
    EXPECT_EQ(run.wt(1, 1), 0.0);
}

// Two plates of side x side nodes (several blocks of entries and of elements): slot 1 with
// area weights from its elements inside a clear aperture, so that the elements reaching
// out of it are dropped and the nodes outside lose their weight, and its rigid-body
// weights from the elements of property 1 only; slot 2 weighted from a file that gave some
// nodes no weight, so that their elements are dropped. The elements of the two plates are
// interleaved out of order.
void platepair(SurfRun& run, int kSide)
{
    int s1 = run.addslot(10), s2 = run.addslot(20);
    circle(run, s1, 5.0, false);
    run.ctx.surftab.rbwt[1] = WeightOpt::Calc;
    run.ctx.surftab.rbwtid[1] = 1;
    run.ctx.surftab.fitwt[2] = WeightOpt::Vecfile;
    run.ctx.surftab.rbwt[2] = WeightOpt::Vecfile;
    for (int s : {s1, s2})
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                run.addnode(s, 1 + i * kSide + j, {0.1 * i - 6.5, 0.1 * j - 6.5, s == 1 ? 0.01 * i * j / kSide : 0.0});
    std::vector<std::array<int, 4>> quads;
    for (int s : {s1, s2})
        for (int i = 0; i + 1 < kSide; ++i)
            for (int j = 0; j + 1 < kSide; ++j) quads.push_back({s, (s - 1) * kSide * kSide + 1 + i * kSide + j, 0, 0});
    const std::size_t n = quads.size();
    for (std::size_t k = 0; k < n; ++k) {
        const auto& q = quads[(k * 104729 + 7) % n];
        const int g = q[1];
        run.addelem(q[0], static_cast<int>(k) + 1, k % 3 == 0 ? 2 : 1, {g, g + kSide, g + kSide + 1, g + 1});
    }
    run.finish();
    for (std::size_t r = 0; r < run.nodes.size(); ++r) {
        if (run.g.gridtab[r][0] != 2) continue;
        const double w = r % 997 == 0 ? 0.0 : 1.0 + 0.001 * static_cast<double>(r % 13);
        run.g.filewt[r] = {w, 2.0 * w};
    }
}

// The weights of the plate pair at 2, 3, 5 and many threads are those of one thread.
void sameatanythreadcount(int side)
{
    struct Result {
        ZeroedArray<std::array<double, 3>> gridwt;
        ZeroedArray<std::array<double, 2>> filewt;
        std::vector<std::array<double, 2>> slotwt;
        std::vector<double> slotarea;
        std::vector<ElemRec> elems;
        std::array<int, 3> elemcount{};
        std::string screen;
    };
    auto runat = [side](int threads) {
        SurfRun run;
        platepair(run, side);
        {
            testing::FirstCores guard(threads);
            surfweights(run.ctx, run.elems, run.g);
        }
        Result r{run.g.gridwt, run.g.filewt, run.g.slotwt, run.g.slotarea, {}, {}, run.screen};
        for (std::size_t e = 0; e < run.elems.size(); ++e) r.elems.push_back(run.elems.record(e));
        for (std::size_t s = 0; s < 3; ++s) r.elemcount[s] = run.ctx.model.elmcnt.perslot[s];
        return r;
    };
    const Result one = runat(1);
    // Elements were dropped from both slots, and both slots have weights.
    EXPECT_LT(one.elemcount[1], (side - 1) * (side - 1));
    EXPECT_LT(one.elemcount[2], (side - 1) * (side - 1));
    EXPECT_GT(one.elemcount[2], 0);
    EXPECT_GT(one.slotwt[1][0], 0.0);
    EXPECT_GT(one.slotwt[1][1], 0.0);
    EXPECT_GT(one.slotwt[2][0], 0.0);
    for (int threads : {2, 3, 5, 64}) {
        const Result many = runat(threads);
        EXPECT_TRUE(many.gridwt == one.gridwt) << side << " " << threads;
        EXPECT_TRUE(many.filewt == one.filewt) << side << " " << threads;
        EXPECT_EQ(many.slotwt, one.slotwt) << side << " " << threads;
        EXPECT_EQ(many.slotarea, one.slotarea) << side << " " << threads;
        EXPECT_EQ(many.elemcount, one.elemcount) << side << " " << threads;
        EXPECT_EQ(many.screen, one.screen) << side << " " << threads;
        ASSERT_EQ(many.elems.size(), one.elems.size());
        for (std::size_t e = 0; e < one.elems.size(); ++e) ASSERT_EQ(many.elems[e].v, one.elems[e].v) << threads << " " << e;
    }
}

// 130: the node sums are formed per block of entries; 300: the scrambled elements name
// entries all over the table, and the sums are formed in one walk.
TEST(Surfweights, TheSameAtAnyThreadCount)
{
    sameatanythreadcount(130);
    sameatanythreadcount(300);
}

}  // namespace
}  // namespace marvex
