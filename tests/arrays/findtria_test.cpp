// The enclosing-triangle search on a small mesh of hand-placed elements (triangles, a
// quadrilateral, a 6-node triangle, a clockwise triangle and an element with a node of no
// weight), and on a random mesh against the four full sweeps over the element table.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "arrays/findtria.hpp"
#include "deck/setdefaults.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {
namespace {

struct TriaMesh {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;

    // nodes: x, y, weight; elements: id, node entries (1-based); cells: per element.
    TriaMesh(const std::vector<std::array<double, 3>>& nodes, const std::vector<std::vector<int>>& els,
             const std::vector<std::array<int, 2>>& cells, int ncx, int ncy)
    {
        setdefaults(ctx);
        ctx.cellgrid = {ncx, ncy, 1};
        creategridarrays(g, static_cast<std::int64_t>(nodes.size()), static_cast<std::int64_t>(els.size()));
        g.ngt = static_cast<std::int64_t>(nodes.size());
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const auto& n = nodes[k];
            g.gridtab[k] = {1, 100 + static_cast<int>(k) + 1, 0, 0, 0};
            g.gridxyz[k] = {n[0], n[1], 0.0, 0.0, 0.0, n[0], n[1], 0.0, 0.0, 0.0};
            g.gridwt[k] = {n[2], 1.0, 0.0};
            lo[0] = std::min(lo[0], n[0]), hi[0] = std::max(hi[0], n[0]);
            lo[1] = std::min(lo[1], n[1]), hi[1] = std::max(hi[1], n[1]);
        }
        g.surfboxmin[1] = {lo[0], lo[1], 0.0};
        g.surfboxmax[1] = {hi[0], hi[1], 0.0};
        for (std::size_t e = 0; e < els.size(); ++e) {
            ElemRec r;
            r.at(1) = 1, r.at(2) = static_cast<int>(els[e].size()) - 1, r.at(3) = els[e][0];
            for (std::size_t j = 1; j < els[e].size(); ++j) r.grid(static_cast<int>(j)) = els[e][j];
            elems.push_back(r);
            g.elemcell[e] = {cells[e][0], cells[e][1], 1};
        }
    }
};

// Nodes 1-9 and 10 (no weight), 11-13 the mid-side nodes of the 6-node triangle.
const std::vector<std::array<double, 3>> kTriaNodes = {
    {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 1}, {3, 0, 1}, {3, 1, 1}, {0.5, 0.5, 1},
    {-1, 0.5, 0}, {2.5, 0, 1}, {2.5, 0.5, 1}, {2, 0.5, 1}};

const std::vector<std::vector<int>> kTriaElems = {
    {11, 1, 2, 3},               // triangle
    {12, 2, 3, 4},               // clockwise triangle sharing the edge 2-3
    {13, 2, 5, 6, 4},            // quadrilateral
    {14, 5, 7, 6, 11, 12, 13},   // 6-node triangle
    {15, 7, 8, 6},               // triangle at the right edge of the box
    {16, 1, 3, 10}};             // a node without weight

// Cells of width 1 along x over [-1, 3]: the elements sit in the cells of their centres.
const std::vector<std::array<int, 2>> kTriaCells = {{2, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 1}, {1, 1}};

TEST(FindTria, SmallMeshCases)
{
    struct Case {
        const char* what;
        double x, y;
        int elemid;  // 0: not found
        std::array<int, 3> nodes;
        std::array<double, 3> w;
        int e1cellx;  // cell column of element 11
    };
    const Case cases[] = {
        {"inside a triangle", 0.2, 0.3, 11, {1, 2, 3}, {0.5, 0.2, 0.3}, 2},
        {"shared edge, same cell: the earlier element", 0.5, 0.5, 11, {1, 2, 3}, {0.0, 0.5, 0.5}, 2},
        {"shared edge, the earlier sweep wins", 0.5, 0.5, 12, {2, 4, 3}, {0.5, 0.0, 0.5}, 1},
        {"clockwise triangle, corners exchanged", 0.8, 0.6, 12, {2, 4, 3}, {0.4, 0.4, 0.2}, 2},
        {"0.0009 outside in area coordinates", 0.5, -0.0009, 11, {1, 2, 3}, {0.5009, 0.5, -0.0009}, 2},
        {"0.0011 outside", 0.5, -0.0011, 0, {0, 0, 0}, {0, 0, 0}, 2},
        {"lower half of a quadrilateral", 1.7, 0.2, 13, {2, 5, 6}, {0.3, 0.5, 0.2}, 2},
        {"upper half of a quadrilateral", 1.2, 0.7, 13, {2, 6, 4}, {0.3, 0.2, 0.5}, 2},
        {"6-node triangle on its corners", 2.2, 0.3, 14, {5, 7, 6}, {0.5, 0.2, 0.3}, 2},
        {"only an element with a node of no weight", -0.5, 0.5, 0, {0, 0, 0}, {0, 0, 0}, 2},
        {"outside the box, found in sweep 4", 3.0004, 0.5, 15, {7, 8, 6}, {0.5, 0.5004, -0.0004}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::array<int, 2>> cells = kTriaCells;
        cells[0][0] = c.e1cellx;
        TriaMesh m(kTriaNodes, kTriaElems, cells, 4, 1);
        const TriaSearch ts = findtriaindex(m.ctx, m.g, m.elems, 1);
        for (const TriaHit& h : {findtriahit(ts, c.x, c.y), findtriascan(ts, c.x, c.y)}) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(h.notfound, c.elemid == 0 ? 1 : 0);
            EXPECT_EQ(h.elemid, c.elemid);
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(h.nodes[k], c.nodes[k]);
                EXPECT_NEAR(h.w[k], c.w[k], 1e-12);
            }
            for (std::size_t k = 3; k < 8; ++k) {
                EXPECT_EQ(h.nodes[k], 0);
                EXPECT_EQ(h.w[k], 0.0);
            }
        }
    }
}

TEST(FindTria, TraceLinesOfAFoundPointOnly)
{
    TriaMesh m(kTriaNodes, kTriaElems, kTriaCells, 4, 1);
    const TriaSearch ts = findtriaindex(m.ctx, m.g, m.elems, 1);
    m.ctx.io.open(m.ctx.units.report, "", FileStatus::Scratch);
    m.ctx.outopts.diagprt = 4;
    findtria(m.ctx, ts, 1001, 0.2, 0.3);
    findtria(m.ctx, ts, 1002, -0.5, 0.5);
    m.ctx.io.rewind(m.ctx.units.report);
    std::vector<std::string> lines;
    for (std::string l; m.ctx.io.read(m.ctx.units.report, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 28), "     Tria enclosing=      11");
    EXPECT_NE(lines[0].find(" g1=     101 g2=     102 g3=     103"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].substr(0, 20), "                 zp=");
    EXPECT_EQ(lines[2].substr(0, 47), "       1001       11      101      102      103");
}

// A jittered grid of triangles in shuffled table order, a few of its nodes without weight:
// the index gives every point the element and weights of the four full sweeps.
TEST(FindTria, RandomMeshAgreesWithTheFullSweeps)
{
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int n = 40;  // nodes per side: 2 x 39 x 39 = 3042 triangles
    std::vector<std::array<double, 3>> nodes;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const bool edge = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            const double jx = edge ? 0.0 : 0.3 * (u(rng) - 0.5), jy = edge ? 0.0 : 0.3 * (u(rng) - 0.5);
            nodes.push_back({i + jx, j + jy, u(rng) < 0.01 ? 0.0 : 1.0});
        }
    std::vector<std::vector<int>> els;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const int a = 1 + i + n * j, b = a + 1, c = a + n + 1, d = a + n;
            if (u(rng) < 0.5) {
                els.push_back({0, a, b, c});
                els.push_back({0, a, d, c});  // clockwise
            } else {
                els.push_back({0, a, b, d});
                els.push_back({0, b, c, d});
            }
        }
    std::shuffle(els.begin(), els.end(), rng);
    const int ncx = 7, ncy = 5;
    std::vector<std::array<int, 2>> cells;
    for (std::size_t e = 0; e < els.size(); ++e) {
        els[e][0] = static_cast<int>(e) + 1;
        double cx = 0.0, cy = 0.0;
        for (std::size_t k = 1; k <= 3; ++k) cx += nodes[static_cast<std::size_t>(els[e][k] - 1)][0] / 3.0, cy += nodes[static_cast<std::size_t>(els[e][k] - 1)][1] / 3.0;
        cells.push_back({std::clamp(static_cast<int>(cx / (n - 1) * ncx) + 1, 1, ncx), std::clamp(static_cast<int>(cy / (n - 1) * ncy) + 1, 1, ncy)});
    }
    TriaMesh m(nodes, els, cells, ncx, ncy);
    const TriaSearch ts = findtriaindex(m.ctx, m.g, m.elems, 1);
    int found = 0;
    for (int p = 0; p < 4000; ++p) {
        // Points over the mesh and a little beyond it, some on grid lines.
        double x = -0.5 + (n) * u(rng), y = -0.5 + (n) * u(rng);
        if (p % 10 == 0) x = std::round(x);
        const TriaHit a = findtriahit(ts, x, y), b = findtriascan(ts, x, y);
        ASSERT_EQ(a.notfound, b.notfound) << x << " " << y;
        ASSERT_EQ(a.elemid, b.elemid) << x << " " << y;
        EXPECT_EQ(a.nodes, b.nodes);
        EXPECT_EQ(a.w, b.w);
        found += a.notfound == 0;
    }
    EXPECT_GT(found, 3000);
}

}  // namespace
}  // namespace marvex::testing
