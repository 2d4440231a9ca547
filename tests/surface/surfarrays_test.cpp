// Bounding boxes and search cells of surfaces and lenses, the constant-time cell rule and
// the bucketed element index.
#include "surface/surfarrays.hpp"

#include <cmath>
#include <random>

#include "../support/onecore.hpp"
#include "common/parallel.hpp"
#include "setuptest.hpp"
#include "surface/cellindex.hpp"

namespace marvex {
namespace {

using Cell = std::array<std::int32_t, 3>;

// The cell rule as a scan over the cells, for comparison.
int scancell(const CellAxis& a, double v, int init)
{
    int found = init;
    for (int i = 1; i <= a.n; ++i)
        if (a.min + (i - 1) * a.size <= v && v <= a.min + i * a.size) found = i;
    return found;
}

TEST(SurfArrays, CellCountDefaults)
{
    struct Case {
        std::array<int, 3> deck;
        int axisym;
        std::array<int, 3> completed;
    };
    const Case cases[] = {{{0, 0, 0}, 0, {10, 10, 1}}, {{0, 0, 0}, 1, {10, 1, 1}}, {{4, 5, 6}, 1, {4, 1, 6}}, {{4, 5, 6}, 0, {4, 5, 6}}};
    for (const auto& c : cases) {
        test::SetupRun run;
        run.ctx.cellgrid = {c.deck[0], c.deck[1], c.deck[2]};
        run.ctx.runcontrol.axisym = c.axisym;
        run.finish();
        surfarrays(run.ctx, run.elems, run.g);
        EXPECT_EQ((std::array<int, 3>{run.ctx.cellgrid.nx, run.ctx.cellgrid.ny, run.ctx.cellgrid.nz}), c.completed);
    }
}

TEST(SurfArrays, NodeAndElementCellsOfASurface)
{
    test::SetupRun run;
    int s = run.addslot(1, 0);
    run.addnode(s, 1, 0, 0, 2);
    run.addnode(s, 2, 10, 0, 2);
    run.addnode(s, 3, 10, 10, 2);
    run.addnode(s, 4, 3, 4, 2);   // on the edge between cells 3 and 4 of x
    run.addnode(s, 5, 0, 10, 2);
    int empty = run.addslot(2, 0);
    run.addelem(s, 1, {1, 2, 3});
    run.addelem(s, 2, {1, 3, 5});
    run.finish();
    surfarrays(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.g.surfboxmin[1], (std::array<double, 3>{0, 0, 2}));
    EXPECT_EQ(run.g.surfboxmax[1], (std::array<double, 3>{10, 10, 2}));
    EXPECT_EQ(run.g.gridcell[0], (Cell{1, 1, 1}));
    EXPECT_EQ(run.g.gridcell[2], (Cell{10, 10, 1}));  // the box maximum is in the last cell
    EXPECT_EQ(run.g.gridcell[3], (Cell{4, 5, 1}));    // an edge value belongs to the upper cell
    EXPECT_EQ(run.g.elemcell[0], (Cell{7, 4, 1}));    // centroid (6.67, 3.33)
    EXPECT_EQ(run.g.elemcell[1], (Cell{4, 7, 1}));
    auto e = static_cast<std::size_t>(empty);
    EXPECT_EQ(run.g.surfboxmax[e], (std::array<double, 3>{-1e20, -1e20, -1e20}));
    EXPECT_EQ(run.g.surfboxmin[e], (std::array<double, 3>{1e20, 1e20, 1e20}));

    // All nodes at one z: with nz = 3 they are all in the last z cell.
    run.ctx.cellgrid.nz = 3;
    surfarrays(run.ctx, run.elems, run.g);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(run.g.gridcell[k][2], 3);
}

TEST(SurfArrays, AxialSurfaceUsesAxialAzimuthalAndRadialAxes)
{
    test::SetupRun run;
    run.ctx.runcontrol.axisym = 1;
    int s = run.addslot(1, 99);
    // (x, y, z) with r and theta: the axes are z, theta, r.
    run.addnode(s, 1, 20, 0, 0);
    run.addnode(s, 2, 0, 30, 100);
    run.addnode(s, 3, -25, 0, 50);
    run.finish();
    surfarrays(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.g.surfboxmin[1], (std::array<double, 3>{0, 0, 20}));
    EXPECT_EQ(run.g.surfboxmax[1], (std::array<double, 3>{100, 180, 30}));
    EXPECT_EQ(run.g.gridcell[0], (Cell{1, 1, 1}));
    EXPECT_EQ(run.g.gridcell[1], (Cell{10, 1, 1}));
    EXPECT_EQ(run.g.gridcell[2], (Cell{6, 1, 1}));  // z = 50 is on the edge of cells 5 and 6
}

TEST(SurfArrays, LensBoxSpansBothSurfacesInTheFirstSurfaceFrame)
{
    test::SetupRun run;
    CordEntry shifted;
    shifted.id = 3;
    shifted.origin = {0, 0, 10};
    appendcord(run.ctx.cordtab, shifted);
    int s1 = run.addslot(1, 0);
    int s2 = run.addslot(2, 0, 0, 0, 3);
    int L = ++run.ctx.cardcounts.lens;
    run.ctx.lenstab.sid1[1] = s1;
    run.ctx.lenstab.sid2[1] = s2;
    run.addnode(s1, 1, -5, -5, 0);
    run.addnode(s1, 2, 5, 5, 0);
    run.addnode(s2, 3, 0, 0, 2);  // z = 12 in the first surface's frame
    run.addnode(-L, 4, 0, 0, 6);
    run.addelem(-L, 1, {1, 2, 4});
    run.finish();
    surfarrays(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.g.lensboxmin[1], (std::array<double, 3>{-5, -5, 0}));
    EXPECT_EQ(run.g.lensboxmax[1], (std::array<double, 3>{5, 5, 12}));
    EXPECT_EQ(run.g.gridcell[3], (Cell{6, 6, 1}));  // interior node in the lens grid
    EXPECT_EQ(run.g.elemcell[0], (Cell{6, 6, 1}));
    EXPECT_EQ(run.g.gridcell[2], (Cell{10, 10, 1}));  // second-surface entry keeps its own (zero-width) grid
}

TEST(SurfArrays, ConstantTimeCellRuleMatchesTheScan)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n : {1, 2, 3, 7, 10, 64}) {
        for (auto [lo, hi] : {std::pair{0.0, 1.0}, std::pair{-3.3, 7.1}, std::pair{2.0, 2.0}, std::pair{1e-9, 3e-9}}) {
            CellAxis a = cellaxis(lo, hi, n);
            std::vector<double> values{lo, hi, (lo + hi) / 2, lo - 1e-12, hi + 1e-12};
            for (int i = 0; i <= n; ++i) values.push_back(lo + i * a.size);
            for (int i = 0; i < 200; ++i) values.push_back(lo + (hi - lo) * (u(gen) + 1) / 2 * 1.1 - 0.05 * (hi - lo));
            for (double v : values)
                for (int init : {0, 1}) EXPECT_EQ(cellof(a, v, init), scancell(a, v, init)) << n << " " << v;
        }
    }
    EXPECT_EQ(cellof(cellaxis(0, 1, 0), 0.5, 1), 1);  // no cells: the initial value
}

// A distorted triangle mesh of a 30 x 20 rectangle: every element that holds a point is
// among the candidates of the point's cell, and the candidates are few.
TEST(SurfArrays, BucketIndexFindsEveryElementHoldingAPoint)
{
    test::SetupRun run;
    int s = run.addslot(1, 0);
    const int nx = 60, ny = 40;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> jitter(-0.15, 0.15);
    auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            bool edge = i == 0 || j == 0 || i == nx || j == ny;
            run.addnode(s, id(i, j), 0.5 * i + (edge ? 0 : jitter(gen)), 0.5 * j + (edge ? 0 : jitter(gen)), 0);
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            run.addelem(s, 0, {id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            run.addelem(s, 0, {id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    run.finish();
    surfarrays(run.ctx, run.elems, run.g);
    const SlotCellIndex& ix = run.g.cellindex[1];
    ASSERT_FALSE(ix.empty());
    EXPECT_GE(ix.axis[0].n, 10);
    EXPECT_GE(ix.cellcount(), static_cast<int>(run.elems.size()) / 2);
    auto inside = [&](ElemView e, double x, double y) {
        std::array<std::array<double, 2>, 3> p;
        for (int j = 0; j < 3; ++j) p[j] = {run.g.gridxyz[e.grid(j + 1) - 1][0], run.g.gridxyz[e.grid(j + 1) - 1][1]};
        auto side = [&](int a, int b) {
            return (p[b][0] - p[a][0]) * (y - p[a][1]) - (p[b][1] - p[a][1]) * (x - p[a][0]);
        };
        double d1 = side(0, 1), d2 = side(1, 2), d3 = side(2, 0);
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
    std::uniform_real_distribution<double> px(0, 30), py(0, 20);
    std::size_t candidates = 0;
    const int points = 2000;
    for (int q = 0; q < points; ++q) {
        double x = px(gen), y = py(gen);
        auto cand = cellelements(ix, x, y);
        candidates += cand.size();
        EXPECT_TRUE(std::is_sorted(cand.begin(), cand.end()));
        for (std::size_t e = 0; e < run.elems.size(); ++e) {
            if (!inside(run.elems[e], x, y)) continue;
            EXPECT_TRUE(std::find(cand.begin(), cand.end(), static_cast<std::int32_t>(e)) != cand.end()) << x << " " << y;
        }
    }
    EXPECT_LT(static_cast<double>(candidates) / points, 12.0);
    // Every node entry is bucketed once.
    std::size_t bucketed = 0;
    for (int i = 1; i <= ix.axis[0].n; ++i)
        for (int j = 1; j <= ix.axis[1].n; ++j) bucketed += cellnodes(ix, i, j).size();
    EXPECT_EQ(bucketed, run.nodes.size());
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

// Deck cell counts far beyond need, and elements of very mixed sizes, keep the index
// bounded: the grid is capped and coarsened, and lookups still see every element.
TEST(SurfArrays, BucketIndexStaysBoundedForExtremeInput)
{
    CellIndexInput in;
    in.boxmin = {0, 0};
    in.boxmax = {100, 100};
    in.ncell = {100000, 100000};
    for (int i = 0; i < 400; ++i) {
        double x = (i % 20) * 5.0, y = (i / 20) * 5.0;
        in.elemrows.push_back(i);
        in.elembox.push_back({x, x + 5, y, y + 5});
    }
    for (int big = 0; big < 50; ++big) {  // elements as large as the surface
        in.elemrows.push_back(400 + big);
        in.elembox.push_back({0, 100, 0, 100});
    }
    SlotCellIndex ix = buildcellindex(in);
    ASSERT_FALSE(ix.empty());
    EXPECT_LE(static_cast<std::int64_t>(ix.cellcount()), std::int64_t{1} << 24);
    EXPECT_LE(static_cast<std::int64_t>(ix.elems.size()), 16 * 450 + static_cast<std::int64_t>(ix.cellcount()));
    auto c = cellelements(ix, 52.5, 97.5);
    EXPECT_TRUE(std::find(c.begin(), c.end(), 19 * 20 + 10) != c.end());
    EXPECT_TRUE(std::find(c.begin(), c.end(), 449) != c.end());
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

// The bucket lists are filled in bands of cell rows on the cores: at any number of threads
// they are those of one thread, also with elements across many rows and bands, elements
// left out, rows given out of order, cells and bands without items, and more threads than
// cell rows.
TEST(SurfArrays, BucketIndexIsTheSameAtAnyThreadCount)
{
    struct Case {
        const char* name;
        std::array<int, 2> ncell;
        int nelem;
    };
    const Case cases[] = {{"many rows", {40, 40}, 900},
                          {"one cell row", {30, 1}, 5},
                          {"no elements", {8, 8}, 0},
                          {"many blocks", {10, 10}, 3 * static_cast<int>(kRowBlock) + 11}};
    for (const Case& c : cases) {
        CellIndexItems in;
        in.boxmin = {0, 0};
        in.boxmax = {10, c.ncell[1] == 1 ? 0.0 : 10.0};
        in.ncell = c.ncell;
        in.nelem = static_cast<std::size_t>(c.nelem);
        in.nnode = 700;
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> at(0, 10), size(0, 1.5);
        std::vector<std::array<double, 4>> boxes(in.nelem);
        for (auto& b : boxes) {
            double x = at(gen), y = at(gen) * (c.ncell[1] == 1 ? 0 : 1);
            b = {x, x + size(gen), y, y + size(gen)};
        }
        if (in.nelem > 10) boxes[7] = {0, 10, 0, 10};  // across every band
        std::vector<std::array<double, 2>> uv(in.nnode);
        for (auto& p : uv) p = {at(gen), std::min(at(gen), in.boxmax[1])};
        uv[3] = {10, in.boxmax[1]};  // on the upper edge: the last cell
        in.elem = [&](std::size_t k, std::int32_t& row, std::array<double, 4>& box) {
            row = static_cast<std::int32_t>(3 * in.nelem - 2 * k);  // descending rows
            box = boxes[k];
            return k % 13 != 5;  // some elements have no box
        };
        in.node = [&](std::size_t k, std::array<double, 2>& p) {
            p = uv[k];
            return static_cast<std::int32_t>((k * 37) % in.nnode);
        };
        SlotCellIndex one;
        {
            testing::OneCore guard;
            one = buildcellindex(in);
        }
        ASSERT_FALSE(one.empty()) << c.name;
        EXPECT_EQ(one.nodes.size(), in.nnode) << c.name;
        for (int threads : {2, 3, 5, 64}) {
            testing::FirstCores guard(threads);
            SlotCellIndex many = buildcellindex(in);
            EXPECT_EQ(many.axis[0].n, one.axis[0].n) << c.name << " " << threads;
            EXPECT_EQ(many.axis[1].n, one.axis[1].n) << c.name << " " << threads;
            EXPECT_EQ(many.elemstart, one.elemstart) << c.name << " " << threads;
            EXPECT_EQ(many.elems, one.elems) << c.name << " " << threads;
            EXPECT_EQ(many.nodestart, one.nodestart) << c.name << " " << threads;
            EXPECT_EQ(many.nodes, one.nodes) << c.name << " " << threads;
        }
    }
}

}  // namespace
}  // namespace marvex
