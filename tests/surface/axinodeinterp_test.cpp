// Axisymmetric interpolation by radius and closest-node interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "surface/axiinterp.hpp"
#include "surface/nodeinterp.hpp"
#include "facepatch.hpp"

namespace marvex::testpatch {
namespace {

// Node values: value c of entry e is 10 e + c (kinds 1-5); value 9 is 100 e.
std::vector<double> values(std::size_t n)
{
    std::vector<double> res(18 * n, 0.0);
    for (std::size_t e = 0; e < n; ++e) {
        for (int c = 0; c < 6; ++c) res[18 * e + static_cast<std::size_t>(c)] = 10.0 * static_cast<double>(e + 1) + c;
        res[18 * e + 8] = 100.0 * static_cast<double>(e + 1);
    }
    return res;
}

TEST(AxiInterp, LineElementsByRadius)
{
    // Radii: entries 1..5 at 0, 1, 2, 1.5 (the mid-side node of element 2) and 4.
    std::vector<double> rad = {0.0, 1.0, 2.0, 1.5, 4.0};
    ElemTable el = {elem(1, {1, 2}), elem(2, {3, 2, 4}), elem(3, {5, 3, 0}), elem(4, {5, 5})};
    std::vector<std::array<double, 3>> wt(5, {1, 1, 0});
    AxiIndex ax = buildaxiindex(1, el, rad, wt);
    std::vector<double> res = values(5);
    NodeField f{res.data(), 18, 6, 5};
    struct Row {
        double r, want;  // component 1 expected
    };
    // Element 1: 10 at r 0, 20 at r 1. Element 2 (ends 30 at r 2, 20 at r 1, mid 40 at 1.5).
    // Element 3: the third entry 0 means two nodes: 50 at r 4, 30 at r 2.
    const Row rows[] = {{0.0, 10.0}, {0.25, 12.5}, {1.0, 20.0}, {1.25, 30.0}, {1.75, 35.0}, {3.0, 40.0}, {4.0, 50.0}};
    for (const Row& r : rows) {
        FaceResult out = axiinterp(ax, r.r, 0.0, 1, f);
        ASSERT_EQ(out.notfound, 0) << r.r;
        EXPECT_NEAR(out.val[0], r.want, 1e-9) << r.r;
        EXPECT_NEAR(out.val[5], r.want + 5.0, 1e-9) << r.r;
    }
    EXPECT_EQ(axiinterp(ax, 4.5, 0.0, 1, f).notfound, 1);
    EXPECT_NEAR(axiinterp(ax, 0.6 * 0.25, 0.8 * 0.25, 1, f).val[0], 12.5, 1e-9);  // the radius of (x, y)
    NodeField opd{res.data() + 8, 18, 1, 5};
    FaceResult o = axiinterp(ax, 0.5, 0.0, 6, opd);
    EXPECT_NEAR(o.val[2], 150.0, 1e-9);
    EXPECT_EQ(o.val[0], 0.0);
}

TEST(AxiInterp, EqualEndRadiiTakeTheEndValue)
{
    std::vector<double> rad = {2.0, 2.0};
    ElemTable el = {elem(1, {1, 2})};
    std::vector<std::array<double, 3>> wt(2, {1, 1, 0});
    AxiIndex ax = buildaxiindex(1, el, rad, wt);
    std::vector<double> res = values(2);
    FaceResult out = axiinterp(ax, 2.0, 0.0, 1, NodeField{res.data(), 18, 6, 2});
    ASSERT_EQ(out.notfound, 0);
    EXPECT_TRUE(std::isfinite(out.val[0]));
    EXPECT_DOUBLE_EQ(out.val[0], 10.0);
    // A zero-weight node removes the element.
    wt[1][0] = 0.0;
    AxiIndex none = buildaxiindex(1, el, rad, wt);
    EXPECT_EQ(axiinterp(none, 2.0, 0.0, 1, NodeField{res.data(), 18, 6, 2}).notfound, 1);
}

TEST(NodeInterp, NearestNodesWithInverseDistanceWeights)
{
    Patch p = lattice(1);  // 3 x 3 nodes over [0, 2]^2
    std::vector<std::array<std::int32_t, 5>> tab(p.pos.size());
    std::vector<std::array<std::int32_t, 3>> cell(p.pos.size());
    for (std::size_t i = 0; i < p.pos.size(); ++i) {
        tab[i] = {1, static_cast<std::int32_t>(100 + i), 0, 0, 0};
        cell[i] = {p.pos[i][0] < 1.0 ? 1 : 2, p.pos[i][1] < 1.0 ? 1 : 2, 1};
    }
    ClosestNodeIndex nx = buildnodeindex(1, false, tab, cell, p.pos, {}, p.cells);
    std::vector<double> res = values(p.pos.size());
    NodeField f{res.data(), 18, 6, static_cast<std::int64_t>(p.pos.size())};
    NodeSearchState st;

    int n = 5;
    FaceResult on = nodeinterp(nx, st, 1.0 + 5e-7, 1.0, n, 1, f);
    EXPECT_EQ(n, 3);  // above 3 is set to 3 in the caller's variable
    ASSERT_EQ(on.notfound, 0);
    EXPECT_EQ(on.val[0], 50.0);  // entry 5 is the node (1, 1)

    // (0.25, 0): nearest entry 1 (d 0.25), then entry 2 (d 0.75), then entry 4 (d ~1.03).
    n = 2;
    FaceResult two = nodeinterp(nx, st, 0.25, 0.0, n, 1, f);
    double w1 = 1 / 0.25, w2 = 1 / 0.75;
    EXPECT_NEAR(two.val[0], (w1 * 10.0 + w2 * 20.0) / (w1 + w2), 1e-12);
    n = 3;
    FaceResult three = nodeinterp(nx, st, 0.25, 0.0, n, 1, f);
    double d3 = std::sqrt(0.25 * 0.25 + 1.0), w3 = 1 / d3;
    EXPECT_NEAR(three.val[0], (w1 * 10.0 + w2 * 20.0 + w3 * 40.0) / (w1 + w2 + w3), 1e-12);

    // A point far from the box keeps the last cell; its block holds nodes, and the
    // remaining nodes are scanned only when it holds too few: the answer is the same.
    FaceResult far = nodeinterp(nx, st, 50.0, 50.0, n, 1, f);
    EXPECT_EQ(far.notfound, 0);
}

TEST(NodeInterp, TwoNodesWithThreeWantedAndAnEmptySlot)
{
    std::vector<std::array<double, 2>> pos = {{0, 0}, {2, 0}, {9, 9}};
    std::vector<std::array<std::int32_t, 5>> tab = {{{1, 1, 0, 0, 0}}, {{1, 2, 0, 0, 0}}, {{2, 3, 0, 0, 0}}};
    std::vector<std::array<std::int32_t, 3>> cell = {{{1, 1, 1}}, {{5, 5, 1}}, {{1, 1, 1}}};
    CellBox box{0, 2, 0, 2, 5, 5};
    ClosestNodeIndex nx = buildnodeindex(1, false, tab, cell, pos, {}, box);
    std::vector<double> res = values(3);
    NodeField f{res.data(), 18, 6, 3};
    NodeSearchState st;
    int n = 3;
    FaceResult r = nodeinterp(nx, st, 0.5, 0.0, n, 1, f);  // block holds entry 1 only: second pass adds 2
    ASSERT_EQ(r.notfound, 0);
    double w1 = 1 / 0.5, w2 = 1 / 1.5;
    EXPECT_NEAR(r.val[0], (w1 * 10 + w2 * 20) / (w1 + w2), 1e-12);
    ClosestNodeIndex empty = buildnodeindex(7, false, tab, cell, pos, {}, box);
    EXPECT_EQ(nodeinterp(empty, st, 0.5, 0.0, n, 1, f).notfound, 1);
}

TEST(NodeInterp, AxialAzimuthDistanceUsesTheRadius)
{
    // Two nodes at the same z, 10 degrees apart, radius 100 and 1: the arc decides.
    std::vector<std::array<double, 2>> pos = {{0, 0}, {0.5, 10}};
    std::vector<double> rad = {100.0, 1.0};
    std::vector<std::array<std::int32_t, 5>> tab = {{{1, 1, 0, 0, 0}}, {{1, 2, 0, 0, 0}}};
    std::vector<std::array<std::int32_t, 3>> cell = {{{1, 1, 1}}, {{1, 1, 1}}};
    ClosestNodeIndex nx = buildnodeindex(1, true, tab, cell, pos, rad, CellBox{0, 1, 0, 10, 1, 1});
    std::vector<double> res = values(2);
    NodeSearchState st;
    int n = 1;
    FaceResult r = nodeinterp(nx, st, 0.0, 5.0, n, 1, NodeField{res.data(), 18, 6, 2});
    // d1 = 5 deg * 100 = 8.7; d2 = sqrt(0.25 + (5 deg * 1)^2) = 0.51: node 2 is nearest.
    EXPECT_NEAR(r.val[0], 20.0, 1e-12);
}

}  // namespace
}  // namespace marvex
