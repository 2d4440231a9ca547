// Closest-node search: the lattice cases of the search, the weights, and agreement with a
// plain pass over the whole node table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <random>
#include <vector>

#include "../support/tempdir.hpp"
#include "run/closest3d.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using Closest3dVec3 = std::array<double, 3>;

// Cell index of a coordinate: the largest i with lo + (i-1) size <= c <= lo + i size.
int closest3d_cellof(double c, double lo, double hi, int n)
{
    double size = (hi - lo) / n;
    // Counting down gives a coordinate on a shared boundary to the upper cell: with box 0 to 2 and
    // two cells, 1.0 is in cell 2.
    for (int i = n; i >= 1; --i)
        if (lo + (i - 1) * size <= c && c <= lo + i * size) return i;
    // Zero marks a coordinate outside the box, such as -0.1 or 2.5.
    return 0;
}

// A node table with its box and search settings. Cell indices are worked out when a node is added,
// so set.ncell and box must have their final values before the first add.
struct Lens {
    std::vector<LensNode> nodes;
    LensBox box{{0, 0, 0}, {2, 2, 2}};
    Closest3dSettings set;

    Lens()
    {
        set.ncell = {2, 2, 2};
    }
    void add(int owner, int gid, Closest3dVec3 x)
    {
        LensNode n;
        // Owners are stored as the negative of the lens id: the nodes of lens 7 carry -7.
        n.owner = owner;
        n.gid = gid;
        n.xyz = {x[0], x[1], x[2]};
        for (std::size_t a = 0; a < 3; ++a)
            n.cell[a] = closest3d_cellof(x[a], box.min[a], box.max[a], set.ncell[a]);
        nodes.push_back(n);
    }
    // a 3 x 3 x 3 lattice of spacing 1 for lens 7, with another lens's nodes in between
    void lattice()
    {
        int gid = 1000;
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j)
                for (int k = 0; k <= 2; ++k) {
                    // The last index runs fastest, so gid = 1001 + 9i + 3j + k: (0, 0, 0) is 1001
                    // and (1, 1, 1) is 1014.
                    add(-7, ++gid, {double(i), double(j), double(k)});
                    // For an index of 2 the offset gives 2.5, outside the box, so these nodes get
                    // cell 0 on that axis.
                    add(-8, 5000 + gid, {i + 0.5, j + 0.5, k + 0.5});
                }
    }
};

// Takes the lens by non-const reference because closest3d may change lens.set. The node numbers in
// the result are positions in lens.nodes counted from 1, not gids.
Closest3dResult search(Lens& lens, int id, Closest3dVec3 p)
{
    RunContext ctx;
    LensNodeIndex index = buildlensindex(lens.nodes);
    Closest3dResult out;
    closest3d(ctx, index, lens.box, id, 1, p, lens.set, out);
    return out;
}

double weightsum(const Closest3dResult& r)
{
    double s = 0;
    for (int i = 0; i < r.count; ++i) s += r.weights[static_cast<std::size_t>(i)];
    return s;
}

TEST(Closest3d, CoincidentNodeIsTakenAlone)
{
    Lens lens;
    lens.lattice();
    Closest3dResult r = search(lens, 7, {1.0, 1.0, 1.0 + 1e-6});
    EXPECT_EQ(r.fail, 0);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(lens.nodes[static_cast<std::size_t>(r.nodes[0] - 1)].gid, 1014);
    EXPECT_EQ(r.weights[0], 1.0);
}

TEST(Closest3d, EquidistantNodesGetEqualWeights)
{
    for (NearWeight type : {NearWeight::Linear, NearWeight::InverseDistance, NearWeight::AxisProduct}) {
        Lens lens;
        lens.lattice();
        lens.set.nctype = type;
        // By the pass order in reference() below, a search by cells would stop after pass 2 with
        // eight nodes and miss (1, 1, 1), which lies in the diagonal cell (2, 2, 2).
        lens.set.igncell = 1;  // one pass over the lens: the eight corners of the cell
        // A node of lens 8 sits exactly on this point. If owners were mixed up it would be taken
        // alone and the count would be 1.
        Closest3dResult r = search(lens, 7, {0.5, 0.5, 0.5});
        EXPECT_EQ(r.fail, 0);
        ASSERT_EQ(r.count, 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(r.weights[static_cast<std::size_t>(i)], 0.125, 1e-15) << codeof(type);
            const LensNode& n = lens.nodes[static_cast<std::size_t>(r.nodes[static_cast<std::size_t>(i)] - 1)];
            EXPECT_EQ(n.owner, -7);
            for (double c : n.xyz) EXPECT_TRUE(c == 0.0 || c == 1.0);
        }
    }
}

TEST(Closest3d, LinearWeightsSumToOneAndTheFarthestGetsNone)
{
    Lens lens;
    lens.lattice();
    lens.set.nclos3d = 5;
    Closest3dResult r = search(lens, 7, {0.2, 0.3, 0.1});
    ASSERT_EQ(r.count, 5);
    EXPECT_NEAR(weightsum(r), 1.0, 1e-15);
    // The fifth node is (1, 1, 0) at distance 1.068, against 0.374 for the nearest, gid 1001. The
    // farthest of the chosen nodes scales the weights and so ends at exactly zero.
    EXPECT_EQ(r.weights[4], 0.0);
    EXPECT_GT(r.weights[0], r.weights[1]);
    EXPECT_EQ(lens.nodes[static_cast<std::size_t>(r.nodes[0] - 1)].gid, 1001);
}

TEST(Closest3d, SettingAboveEightIsCutAndWrittenBack)
{
    Lens lens;
    lens.lattice();
    lens.set.nclos3d = 12;
    Closest3dResult r = search(lens, 7, {0.4, 1.3, 1.7});
    EXPECT_EQ(lens.set.nclos3d, 8);
    EXPECT_EQ(r.count, 8);
    EXPECT_NEAR(weightsum(r), 1.0, 1e-15);
}

TEST(Closest3d, FewerNodesThanAsked)
{
    Lens lens;
    // Seen from (1.9, 1.9, 1.9) in cell (2, 2, 2), the node (0.9, 0.8, 0.2) is in cell (1, 1, 1),
    // which only the third pass reaches. Five nodes are then accepted although eight are wanted.
    for (int i = 0; i < 5; ++i) lens.add(-3, 10 + i, {0.3 * i, 2.0 - 0.4 * i, 0.2});
    Closest3dResult r = search(lens, 3, {1.9, 1.9, 1.9});
    EXPECT_EQ(r.fail, 0);
    EXPECT_EQ(r.count, 5);
    EXPECT_NEAR(weightsum(r), 1.0, 1e-15);
    // with the cells ignored the single pass settles for the same nodes
    lens.set.igncell = 1;
    Closest3dResult all = search(lens, 3, {1.9, 1.9, 1.9});
    EXPECT_EQ(all.count, 5);
    EXPECT_EQ(all.nodes, r.nodes);

    Lens three;
    // Three nodes are below the minimum of four, so the search fails and returns no partial list.
    for (int i = 0; i < 3; ++i) three.add(-3, 10 + i, {0.5 * i, 0.5, 0.5});
    Closest3dResult f = search(three, 3, {0.2, 0.2, 0.2});
    EXPECT_EQ(f.fail, 1);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.nodes[0], 0);
    EXPECT_EQ(search(three, 99, {0.2, 0.2, 0.2}).fail, 1);  // a lens without nodes
}

// The search as a pass over the whole table per cell pass.
Closest3dResult reference(const Lens& lens, int id, Closest3dVec3 p, int want)
{
    std::array<int, 3> pc{};
    for (std::size_t a = 0; a < 3; ++a) pc[a] = closest3d_cellof(p[a], lens.box.min[a], lens.box.max[a], lens.set.ncell[a]);
    // The list starts full of far dummies, so the first candidates always find a place and its
    // length stays at want.
    std::vector<double> dist(static_cast<std::size_t>(want), 1e20);
    std::vector<int> node(static_cast<std::size_t>(want), -1);
    // Counts entries into the list, including those pushed out again later, so it can exceed want.
    int insertions = 0;
    bool found = false;
    // Stops after the first pass that brings the count up to want. A closer node in a cell of a
    // later pass is then not looked at, and closest3d has to match that.
    for (int pass = 1; pass <= 3 && !found; ++pass) {
        for (std::size_t k = 0; k < lens.nodes.size(); ++k) {
            const LensNode& n = lens.nodes[k];
            if (n.owner != -id || n.cell[0] == 0 || n.cell[1] == 0 || n.cell[2] == 0) continue;
            int same = 0, near = 0;
            for (std::size_t a = 0; a < 3; ++a) {
                int d = n.cell[a] - pc[a];
                same += d == 0;
                near += d == 1 || d == -1;
            }
            // Pass 1 is the point's own cell, pass 2 the cells one step away on one or two axes,
            // pass 3 the rest. A cell offset of (1, 1, 0) has same = 1 and near = 2, so pass 2;
            // (1, 1, 1) and (2, 0, 0) go to pass 3.
            int np = same == 3 ? 1 : ((same == 2 && near == 1) || (same == 1 && near == 2)) ? 2 : 3;
            if (np != pass) continue;
            double d = std::sqrt(std::pow(n.xyz[0] - p[0], 2) + std::pow(n.xyz[1] - p[1], 2) + std::pow(n.xyz[2] - p[2], 2));
            int at = 0;
            while (at < want && !(dist[static_cast<std::size_t>(at)] > d)) ++at;
            // The strict comparison above puts a node behind those already listed at the same
            // distance, so ties within a pass keep table order.
            if (at == want) continue;
            dist.insert(dist.begin() + at, d);
            node.insert(node.begin() + at, static_cast<int>(k));
            dist.pop_back();
            node.pop_back();
            ++insertions;
        }
        // Only the last pass settles for fewer than want, and then for no fewer than four.
        found = insertions >= want || (pass == 3 && insertions >= 4);
    }
    Closest3dResult r;
    // Relies on a default result already reading as a failure; fail is cleared only below.
    if (!found) return r;
    r.fail = 0;
    r.count = std::min(insertions, want);
    for (int i = 0; i < r.count; ++i) r.nodes[static_cast<std::size_t>(i)] = node[static_cast<std::size_t>(i)] + 1;
    return r;
}

TEST(Closest3d, SameNodesAsAPassOverTheWholeTable)
{
    std::mt19937 rng(7);
    // Wider than the box on both sides, so some query points fall outside it and get cell 0.
    std::uniform_real_distribution<double> u(-0.3, 2.3);
    Lens lens;
    // Has to come before the nodes are added, since add() stores cells computed from it.
    lens.set.ncell = {4, 3, 5};
    // a jittered lattice, nodes of two lenses interleaved, some on cell boundaries
    for (int i = 0; i < 600; ++i) {
        Closest3dVec3 x{std::round(u(rng) * 4) / 4, std::round(u(rng) * 4) / 4, u(rng)};
        // Keeps every node inside the box; a cell of 0 would drop it from the search.
        for (double& c : x) c = std::clamp(c, 0.0, 2.0);
        lens.add(i % 3 == 0 ? -2 : -1, i + 1, x);
    }
    LensNodeIndex index = buildlensindex(lens.nodes);
    RunContext ctx;
    for (int q = 0; q < 400; ++q) {
        Closest3dVec3 p{u(rng), u(rng), u(rng)};
        if (q % 5 == 0) p = {0.5, 1.0, std::round(p[2] * 4) / 4};  // ties and cell boundaries
        // Set again for each query, running through 1 to 8, which also covers requests below the
        // minimum of four.
        lens.set.nclos3d = 1 + q % 8;
        Closest3dResult got;
        closest3d(ctx, index, lens.box, 1, q, p, lens.set, got);
        Closest3dResult want = reference(lens, 1, p, lens.set.nclos3d);
        ASSERT_EQ(got.fail, want.fail) << q;
        if (got.count == 1 && want.count > 1) continue;  // coincident node: taken alone
        ASSERT_EQ(got.count, want.count) << q;
        for (int i = 0; i < got.count; ++i) EXPECT_EQ(got.nodes[static_cast<std::size_t>(i)], want.nodes[static_cast<std::size_t>(i)]) << q;
    }
}

TEST(Closest3d, TraceLinesInTheReport)
{
    Lens lens;
    lens.lattice();
    lens.set.diagprt = 4;
    testing::TempDir tmp;
    RunContext ctx;
    std::string report = tmp.file("closest3d_trace.fit");
    ASSERT_TRUE(ctx.io.open(ctx.units.report, report, FileStatus::Replace));
    LensNodeIndex index = buildlensindex(lens.nodes);
    Closest3dResult out;
    closest3d(ctx, index, lens.box, 7, 55, {0.5, 0.5, 0.25}, lens.set, out);
    // Closed before reading, so that the trace is complete on disk.
    ctx.io.closeall();
    std::ifstream in(report);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "  enter closest3d  xs=      55  0.500000  0.500000  0.250000");
}

}  // namespace
}  // namespace marvex
