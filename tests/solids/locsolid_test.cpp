// Point location in lens solids: every element kind under the solution types and FE
// programs that choose its interpolation, the fields each interpolation reproduces, the
// tolerance loops, the start-element rule on shared faces, the LININT path and the
// fallback of a failed fit; and the indexed search against a plain pass over every
// element record.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solidmesh_fixture.hpp"
#include "solids/tetloc.hpp"

namespace marvex {
namespace {

using testing::SolidMeshFixture;

// Corners and mid-side edges of the reference element of each node count.
struct LocsolidShape {
    std::vector<std::array<double, 3>> corners;
    // Each pair holds corner numbers counted from 1, so users subtract 1 before indexing corners.
    std::vector<std::array<int, 2>> edges;  // mid-side nodes, in order
};

// A corner-only count and its mid-side partner share a case, and the edges come back for both; the
// caller decides by nn whether to use them. The default branch serves 8 and 20.
LocsolidShape locsolid_shape(int nn)
{
    switch (nn) {
    case 4: case 10:
        return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}};
    case 5: case 13:
        return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
                {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}};
    case 6: case 15:
        return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}}};
    default: {
        // The hexahedron lists its upper face (z = 1) first, whereas the wedge above starts with
        // its lower one. The cell corners in the block test keep the same order.
        LocsolidShape s{{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {}};
        for (const auto& e : kHexEdges) s.edges.push_back({e[0], e[1]});
        return s;
    }
    }
}

// One element of nn nodes (a slightly sheared reference shape) as lens 1.
void locsolid_addelement(SolidMeshFixture& f, int nn)
{
    const LocsolidShape s = locsolid_shape(nn);
    std::vector<int> ids;
    // The map is affine, so straight edges and flat faces stay so: corner (1, 0, 1) goes to (1.1,
    // 0.05, 2). A quadratic element therefore still reproduces quadratic fields in x, y and z.
    for (const auto& c : s.corners) ids.push_back(f.node(c[0] + 0.1 * c[2], c[1] + 0.05 * c[0], 2.0 * c[2]));
    const std::size_t nc = ids.size();
    if (static_cast<std::size_t>(nn) > nc)
        for (const auto& e : s.edges) {
            // Two offsets are undone here: the edge table counts corners from 1, and node ids
            // count from 1 while f.pts counts from 0.
            const auto& a = f.pts[static_cast<std::size_t>(ids[static_cast<std::size_t>(e[0] - 1)] - 1)];
            const auto& b = f.pts[static_cast<std::size_t>(ids[static_cast<std::size_t>(e[1] - 1)] - 1)];
            ids.push_back(f.node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2));
        }
    (void)nc;
    // The element id carries the node count, so a test can tell which element was reported: nn =
    // 13 gives id 113.
    f.elem(-1, ids, 100 + nn);
}

// Gives a point inside the element that is not its centroid. It reads the first nc entries of
// f.pts, so the element's corners must be the first nodes added to the fixture.
std::array<double, 3> locsolid_inner(const SolidMeshFixture& f, int nn)
{
    const int nc = nn == 10 ? 4 : nn == 13 ? 5 : nn == 15 ? 6 : nn == 20 ? 8 : nn;
    std::array<double, 3> c{};
    for (int i = 0; i < nc; ++i)
        for (std::size_t a = 0; a < 3; ++a) c[a] += f.pts[static_cast<std::size_t>(i)][a] / nc;
    // For nn = 4 the corner mean is (0.275, 0.2625, 0.5) and the first node is the origin, so the
    // point becomes (0.23, 0.23, 0.43). The shift is absolute and suits only elements about as
    // large as the reference shapes.
    for (std::size_t a = 0; a < 3; ++a) c[a] = 0.8 * c[a] + 0.2 * f.pts[0][a] * 0.5 + 0.01 * (a + 1);
    return c;
}

// Interpolates a field from its nodal values with the folded weights of r. If the interpolation
// reproduces the field, the sum equals the field at the located point, which is how the tests
// judge weights without knowing them one by one.
double locsolid_sum(const LocResult& r, const SolidMeshFixture& f, double (*field)(const std::array<double, 3>&))
{
    std::int32_t nodes[20];
    double w[20];
    // The arrays hold 20 entries, the largest node count used here; only the first n are read.
    const int n = foldedweights(r, nodes, w);
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += w[i] * field(f.pts[static_cast<std::size_t>(nodes[i] - 1)]);
    return s;
}

double locsolid_linear(const std::array<double, 3>& p) { return 1.0 + 2.0 * p[0] - 3.0 * p[1] + 0.5 * p[2]; }
// Holds all six second-degree terms, so an interpolation that lacks one of them misses the value
// at a general point.
double locsolid_quadratic(const std::array<double, 3>& p)
{
    return 0.3 + p[0] * p[0] - 2.0 * p[1] * p[1] + 0.7 * p[2] * p[2] + p[0] * p[1] - 1.5 * p[1] * p[2] + 0.25 * p[0] * p[2] + p[0];
}

// Runs 5 settings times 8 node counts, each on a fresh fixture, so no start element, cell or kept
// fit passes from one combination to the next.
TEST(LocSolid, EveryElementKindUnderEverySolutionAndProgram)
{
    struct Setting {
        SolType sol;
        FeaProg fea;
        SolidKind kind20;  // kind of the 20-node hexahedron
        bool fitquads;    // 10-, 13- and 15-node elements get their fit
    } settings[] = {{SolType::Dnde, FeaProg::Nastran, SolidKind::Hex20Corners, false},
                    {SolType::Dnds, FeaProg::Ansys, SolidKind::Hex20Corners, false},
                    {SolType::Dndt, FeaProg::Nastran, SolidKind::Hex20, true},
                    {SolType::Bire, FeaProg::Cosmos, SolidKind::Hex20, true},
                    {SolType::Aero, FeaProg::Cgns, SolidKind::Nodes, true}};
    for (const Setting& st : settings) {
        for (int nn : {4, 5, 6, 8, 10, 13, 15, 20}) {
            SolidMeshFixture f;
            f.ctx.runcontrol.soltype = st.sol;
            f.ctx.runcontrol.feaprog = st.fea;
            locsolid_addelement(f, nn);
            f.finish();
            SolidSearch s;
            prepsolidsearch(f.ctx, f.mesh(), 1, s);
            LocResult r;
            const auto p = locsolid_inner(f, nn);
            locsolid(f.ctx, s, f.mesh(), 7, p, r);
            SCOPED_TRACE(::testing::Message() << "nn=" << nn << " sol=" << static_cast<int>(st.sol));
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(r.eid, 100 + nn);
            // Only the hexahedra have kinds of their own. The other elements report Nodes whether
            // their own fit or a single tetrahedron supplied the weights, so the count of listed
            // nodes below has to tell these apart.
            const SolidKind kind = nn == 8 ? SolidKind::Hex8 : nn == 20 ? st.kind20 : SolidKind::Nodes;
            EXPECT_EQ(r.kind, kind);
            // With nn = 10, Dndt must list 10 nodes and Dnde only the 4 of the containing
            // tetrahedron. Elements of 5 and 6 nodes list 4 under every setting.
            const bool fit = nn == 8 || nn == 20 || (st.fitquads && (nn == 10 || nn == 13 || nn == 15));
            int listed = 0;
            // Node ids start at 1, so a 0 marks an unused slot.
            for (int x : r.nodes) listed += x != 0 ? 1 : 0;
            EXPECT_EQ(listed, fit ? nn : 4);
            EXPECT_NEAR(locsolid_sum(r, f, locsolid_linear), locsolid_linear(p), 1e-12);
            double wsum = 0.0;
            // This sums the weights as stored, before foldedweights, so it is a check separate
            // from the linear field.
            for (double w : r.w) wsum += w;
            EXPECT_NEAR(wsum, 1.0, 1e-12);
        }
    }
}

TEST(LocSolid, QuadraticFieldsOfTheQuadraticHexahedronAndTetrahedron)
{
    for (int nn : {20, 10}) {
        SolidMeshFixture f;
        f.ctx.runcontrol.soltype = SolType::Dndt;
        locsolid_addelement(f, nn);
        f.finish();
        SolidSearch s;
        prepsolidsearch(f.ctx, f.mesh(), 1, s);
        for (double t : {0.2, 0.5, 0.8}) {
            auto p = locsolid_inner(f, nn);
            // Scales z by 0.4, 1 and 1.6. For nn = 20 the heights are 0.412, 1.03 and 1.648 in an
            // element reaching from 0 to 2; for nn = 10 they are 0.172, 0.43 and 0.688, also
            // inside.
            p[2] *= t / 0.5;
            LocResult r;
            locsolid(f.ctx, s, f.mesh(), 1, p, r);
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(r.kind, nn == 20 ? SolidKind::Hex20 : SolidKind::Nodes);
            EXPECT_NEAR(locsolid_sum(r, f, locsolid_quadratic), locsolid_quadratic(p), 1e-11) << nn << " " << t;
            // The weights sum to 1 at every point, so their x derivatives must sum to 0.
            double gx = 0.0;
            for (int i = 0; i < nn; ++i) gx += r.grad[0][static_cast<std::size_t>(i)];
            EXPECT_NEAR(gx, 0.0, 1e-10);
        }
    }
}

// On an axis-parallel box the expected weights can be written down directly, so here each weight
// is checked and not just the fields they reproduce.
TEST(LocSolid, BoxHexahedronGivesTrilinearWeightsOnceFolded)
{
    SolidMeshFixture f;
    const double lx = 2.0, ly = 1.0, lz = 0.5;
    std::vector<int> ids;
    for (const auto& c : locsolid_shape(8).corners) ids.push_back(f.node(lx * c[0], ly * c[1], lz * c[2]));
    f.elem(-1, ids);
    f.finish();
    SolidSearch s;
    prepsolidsearch(f.ctx, f.mesh(), 1, s);
    const std::array<double, 3> p{0.3 * lx, 0.7 * ly, 0.4 * lz};
    LocResult r;
    locsolid(f.ctx, s, f.mesh(), 1, p, r);
    ASSERT_EQ(r.status, 0);
    std::int32_t nodes[20];
    double w[20];
    const int n = foldedweights(r, nodes, w);
    ASSERT_EQ(n, 8);
    for (int i = 0; i < n; ++i) {
        const auto& c = f.pts[static_cast<std::size_t>(nodes[i] - 1)];
        const double u = p[0] / lx, v = p[1] / ly, t = p[2] / lz;
        // A node coordinate is either 0 or the full side, so c > 0 picks the factor of the far
        // side. The node at (lx, 0, 0) gets 0.3 * 0.3 * 0.6 = 0.054.
        const double tri = (c[0] > 0 ? u : 1 - u) * (c[1] > 0 ? v : 1 - v) * (c[2] > 0 ? t : 1 - t);
        EXPECT_NEAR(w[i], tri, 1e-12);
    }
}

// With LININT on, even a hexahedron is interpolated from one of its tetrahedra, so the kind is
// Nodes and the fifth slot stays empty.
TEST(LocSolid, LinearWeightsAndTheirGradients)
{
    SolidMeshFixture f;
    f.ctx.iparam[23] = 1;  // LININT YES
    locsolid_addelement(f, 8);
    f.finish();
    SolidSearch s;
    prepsolidsearch(f.ctx, f.mesh(), 1, s);
    const auto p = locsolid_inner(f, 8);
    LocResult r;
    locsolid(f.ctx, s, f.mesh(), 1, p, r);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.kind, SolidKind::Nodes);
    EXPECT_EQ(r.nodes[4], 0);
    EXPECT_NEAR(r.w[0] + r.w[1] + r.w[2] + r.w[3], 1.0, 1e-14);
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = 0; b < 3; ++b) {
            // Summing grad[a][i] times coordinate b of node i gives the derivative of coordinate b
            // along axis a, which is 1 for a equal to b and 0 otherwise.
            double s2 = 0.0;
            for (std::size_t i = 0; i < 4; ++i) s2 += r.grad[a][i] * f.pts[static_cast<std::size_t>(r.nodes[i] - 1)][b];
            EXPECT_NEAR(s2, a == b ? 1.0 : 0.0, 1e-12);
        }
}

TEST(LocSolid, CentralTetrahedronOfAHexahedronIsTriedThird)
{
    SolidMeshFixture f;
    f.ctx.iparam[23] = 1;
    locsolid_addelement(f, 8);
    f.finish();
    SolidSearch s;
    prepsolidsearch(f.ctx, f.mesh(), 1, s);
    // The centroid of nodes 2, 4, 5, 7.
    std::array<double, 3> p{};
    // These are alternate corners of the hexahedron. Their centroid has barycentric coordinates of
    // 1/4 each, far from every face of the central tetrahedron, so no tolerance can hand the point
    // to a corner tetrahedron.
    for (int k : {2, 4, 5, 7})
        for (std::size_t a = 0; a < 3; ++a) p[a] += f.pts[static_cast<std::size_t>(k - 1)][a] / 4;
    LocResult r;
    locsolid(f.ctx, s, f.mesh(), 1, p, r);
    ASSERT_EQ(r.status, 0);
    // The array comparison fixes the order of the nodes as well as the set, and each weight
    // belongs to the node in its slot. Ids equal local numbers because the fixture holds only this
    // element.
    EXPECT_EQ((std::array<int, 4>{r.nodes[0], r.nodes[1], r.nodes[2], r.nodes[3]}), (std::array<int, 4>{7, 2, 4, 5}));
}

// With one cell the element always shares the point's cell, so loops 2 and 3, which want
// neighbouring cells, cannot take it. That leaves loop 1 at one tolerance, loop 4 at five and loop
// 5 at ten: m = 3 fails the first and passes the second, and m = 20 fails them all.
TEST(LocSolid, ToleranceLoopsOutsideAnElement)
{
    // A point beyond the face x = 0 of a tetrahedron by m tolerances (barycentric).
    struct Row {
        double m;
        int loop;  // 0: not found
        bool far;  // the element's cell two cells away from the point's
    } rows[] = {{0.5, 1, false}, {3.0, 4, false}, {8.0, 5, false}, {20.0, 0, false}, {0.5, 6, true}};
    for (const Row& row : rows) {
        SolidMeshFixture f;
        f.ctx.cellgrid = {row.far ? 10 : 1, 1, 1};
        f.elem(-1, {f.node(0, 0, 0), f.node(1, 0, 0), f.node(0, 1, 0), f.node(0, 0, 1)});
        if (row.far) f.node(10, 0, 0);  // widens the box: the tetrahedron's centroid in cell 1
        f.finish();
        SolidSearch s;
        prepsolidsearch(f.ctx, f.mesh(), 1, s);
        const double tau = f.ctx.lenstab.stol[1];
        const std::array<double, 3> p{row.far ? 0.3 : 0.2, -row.m * tau, 0.2};
        // Outside the box along y the point keeps the y cell of the previous call (1). In
        // the far case the point lies inside, in cell 1 along x, and the element's cell is
        // set two cells away.
        LocResult r;
        std::array<double, 3> q = p;
        f.ctx.solidsearch.cell = {1, 1, 1};
        if (row.far) {
            // This point is well inside the tetrahedron, so only the distance between the cells
            // decides the loop; row.m plays no part in the far case.
            q = {0.3, 0.2, 0.2};
            // The change comes after prepsolidsearch and must still be seen by locsolid. Two cells
            // off along x rules out loops 1 to 5, which reach at most one cell along each axis,
            // and leaves loop 6.
            f.g.elemcell[0] = {3, 1, 1};
        }
        locsolid(f.ctx, s, f.mesh(), 1, q, r);
        const auto& lc = f.ctx.solidsearch.loopcount[1];
        SCOPED_TRACE(::testing::Message() << "m=" << row.m);
        if (row.loop == 0) {
            EXPECT_EQ(r.status, 1);
            // A miss counts in no loop and leaves the weights at zero.
            for (auto v : lc) EXPECT_EQ(v, 0);
            for (double w : r.w) EXPECT_EQ(w, 0.0);
        } else {
            EXPECT_EQ(r.status, 0);
            // One call adds to exactly one counter, that of the loop that found the element; loop
            // l is counted at index l - 1.
            for (int l = 1; l <= 6; ++l) EXPECT_EQ(lc[static_cast<std::size_t>(l - 1)], l == row.loop ? 1 : 0) << l;
        }
    }
}

// The point satisfies both tetrahedra, so only the search order decides between them: the record
// at s.start is tried first.
TEST(LocSolid, PointOnASharedFaceGoesToTheStartElement)
{
    SolidMeshFixture f;
    f.ctx.iparam[23] = 1;
    const int a = f.node(0, 0, 0), b = f.node(1, 0, 0), c = f.node(0, 1, 0), d = f.node(0, 0, 1), e = f.node(0, 0, -1);
    f.elem(-1, {a, b, c, d}, 11);
    // Nodes b and c change places because the fourth node lies below the face; the signed volume
    // thus keeps the sign of the first tetrahedron.
    f.elem(-1, {a, c, b, e}, 12);
    f.finish();
    SolidSearch s;
    prepsolidsearch(f.ctx, f.mesh(), 1, s);
    const std::array<double, 3> p{0.25, 0.25, 0.0};
    for (std::size_t start : {std::size_t{0}, std::size_t{1}}) {
        s.start = start;
        LocResult r;
        locsolid(f.ctx, s, f.mesh(), 1, p, r);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.eid, start == 0 ? 11 : 12);
        // A hit moves s.start to the record found, which here is the one the search began with.
        EXPECT_EQ(s.start, start);
    }
}

// The fallback keeps the kind Hex8 but fills only the first four slots. Anyone reading the kind
// must therefore not assume that all nodes carry weight.
TEST(LocSolid, FailedHexahedronFitFallsBackToItsTetrahedron)
{
    // Nodes 3 and 4 of the hexahedron coincide: its 20-point fit is singular.
    SolidMeshFixture f;
    const int n1 = f.node(0, 0, 1), n2 = f.node(1, 0, 1), n3 = f.node(0.5, 1, 1);
    f.elem(-1, {n1, n2, n3, n3, f.node(0, 0, 0), f.node(1, 0, 0), f.node(1, 1, 0), f.node(0, 1, 0)});
    f.finish();
    SolidSearch s;
    prepsolidsearch(f.ctx, f.mesh(), 1, s);
    const std::array<double, 3> p{0.45, 0.3, 0.4};
    LocResult r;
    locsolid(f.ctx, s, f.mesh(), 1, p, r);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.kind, SolidKind::Hex8);
    for (std::size_t i = 4; i < 20; ++i) EXPECT_EQ(r.w[i], 0.0);
    EXPECT_NEAR(locsolid_sum(r, f, locsolid_linear), locsolid_linear(p), 1e-12);
}

// The six loops as a plain pass over every element record.
struct ScanHit {
    // A default ScanHit means not found, which is what locsolid_scan returns when its loops run
    // out.
    int status = 1;
    std::size_t rec = 0;
    int tet = -1;
    TetLoc tl;
};

// The reference for the indexed search. The first hit wins, with the loop outermost, then the
// records from start onwards, then the tetrahedra of a record. This nesting decides which element
// gets a point that several contain, so changing it breaks the comparison.
ScanHit locsolid_scan(const SolidMeshFixture& f, std::size_t start, const std::array<int, 3>& pc, const std::array<double, 3>& p)
{
    const double tau = f.ctx.lenstab.stol[1];
    // Indexed by loop number, so entry 0 is never read.
    const double tols[7] = {0, tau, tau, tau, 5 * tau, 10 * tau, 10 * tau};
    const std::size_t n = f.elems.size();
    for (int loop = 1; loop <= 6; ++loop) {
        for (std::size_t i = 0; i < n; ++i) {
            // The pass wraps round: with 5 records and start 3 it visits 3, 4, 0, 1, 2.
            const std::size_t k = (start + i) % n;
            const ElemView e = f.elems[k];
            if (e.owner() != -1 || f.use[k] == 0) continue;
            int a = 0, b = 0;
            for (std::size_t x = 0; x < 3; ++x) {
                const int d = f.g.elemcell[k][x] - pc[x];
                // Over the three axes, a counts those with the same cell and b those exactly one
                // cell apart. An axis further off adds to neither, so a + b is 3 only for the
                // point's cell and its direct neighbours.
                a += d == 0, b += (d == 1 || d == -1);
            }
            // Differences (0, 1, -1) give a = 1 and b = 2, hence f3. A corner neighbour such as
            // (1, 1, 1) meets only f45, so it waits for loop 4 even if it contains the point.
            const bool f1 = a == 3, f2 = a == 2 && b == 1, f3 = a == 1 && b == 2, f45 = a + b >= 3;
            const bool ok = loop == 1 ? f1 : loop == 2 ? f2 : loop == 3 ? f3 : loop <= 5 ? f45 : !(f1 || f2 || f3);
            if (!ok) continue;
            const int (*tets)[4] = nullptr;
            const int nt = solidtets(e.nn(), tets);
            for (int t = 0; t < nt; ++t) {
                Vec3 v[4];
                for (int j = 0; j < 4; ++j) {
                    // Both the tetrahedron table and e.grid count from 1, and so do the ids that
                    // index f.pts.
                    const auto& q = f.pts[static_cast<std::size_t>(e.grid(tets[t][j]) - 1)];
                    v[j] = {q[0], q[1], q[2]};
                }
                ScanHit h;
                tetloc(v, p, tols[loop], h.tl);
                if (h.tl.status == 0) {
                    h.status = 0, h.rec = k, h.tet = t;
                    return h;
                }
            }
        }
    }
    return {};
}

TEST(LocSolid, IndexedSearchFindsWhatAPassOverEveryElementFinds)
{
    // A 10 x 10 x 6 block of cells, each a hexahedron, two wedges, five tetrahedra or a
    // 20-node hexahedron, nodes jittered; plus elements of another owner and unused ones.
    std::mt19937_64 rng(12345);
    // The seed is fixed and the generator runs on through all settings, so each setting gets its
    // own mesh and points.
    std::uniform_real_distribution<double> jit(-0.15, 0.15), unit(0.0, 1.0);
    for (int linint : {1, 0}) {
        // The last setting has cells much smaller than the elements, so many hold no element
        // centroid and the search has to go beyond the point's own cell.
        for (std::array<int, 3> ncell : {std::array<int, 3>{10, 10, 1}, std::array<int, 3>{4, 3, 5}, std::array<int, 3>{30, 30, 20}}) {
            if (linint == 0 && ncell[2] != 1) continue;  // the fits: one cell setting
            SolidMeshFixture f;
            f.ctx.iparam[23] = linint;
            f.ctx.cellgrid = {ncell[0], ncell[1], ncell[2]};
            const int nx = 10, ny = 10, nz = 6;
            std::vector<int> id((nx + 1) * (ny + 1) * (nz + 1));
            for (int k = 0; k <= nz; ++k)
                for (int j = 0; j <= ny; ++j)
                    for (int i = 0; i <= nx; ++i) {
                        // Boundary nodes stay put, so the block fills exactly 0 to 10, 0 to 10 and
                        // 0 to 3, which the points placed outside further down rely on.
                        const bool in = i > 0 && i < nx && j > 0 && j < ny && k > 0 && k < nz;
                        id[static_cast<std::size_t>(i + (nx + 1) * (j + (ny + 1) * k))] =
                            f.node(i + (in ? jit(rng) : 0), j + (in ? jit(rng) : 0), 0.5 * k + (in ? 0.5 * jit(rng) : 0));
                    }
            auto at = [&](int i, int j, int k) { return id[static_cast<std::size_t>(i + (nx + 1) * (j + (ny + 1) * k))]; };
            std::vector<int> kinds;
            for (int k = 0; k < nz; ++k)
                for (int j = 0; j < ny; ++j)
                    for (int i = 0; i < nx; ++i) {
                        const int c[8] = {at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1),
                                          at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k)};
                        // Neighbouring cells are split independently and jittered faces are not
                        // flat, so elements can overlap slightly or leave gaps. The expected
                        // answer is therefore what the plain pass finds first, not the cell the
                        // point was drawn in.
                        switch (static_cast<int>(unit(rng) * 4)) {
                        case 0: f.elem(-1, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}); break;
                        case 1:
                            f.elem(-1, {c[4], c[5], c[6], c[0], c[1], c[2]});
                            f.elem(-1, {c[4], c[6], c[7], c[0], c[2], c[3]});
                            break;
                        case 2:
                            for (const auto& t : {std::array<int, 4>{0, 1, 4, 3}, {6, 1, 2, 3}, {6, 1, 3, 4}, {6, 1, 4, 5}, {6, 3, 7, 4}})
                                f.elem(-1, {c[t[0]], c[t[1]], c[t[2]], c[t[3]]});
                            break;
                        default: {
                            std::vector<int> n20(c, c + 8);
                            // Each 20-node element gets mid-side nodes of its own, even where it
                            // shares an edge with a neighbour.
                            for (const auto& e : kHexEdges) {
                                const auto& a = f.pts[static_cast<std::size_t>(c[e[0] - 1] - 1)];
                                const auto& b = f.pts[static_cast<std::size_t>(c[e[1] - 1] - 1)];
                                n20.push_back(f.node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2));
                            }
                            f.elem(-1, n20);
                        }
                        }
                    }
            f.elem(-2, {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), at(0, 0, 1)});
            f.finish();
            for (std::size_t k = 7; k < f.use.size(); k += 97) f.use[k] = 0;
            SolidSearch s;
            prepsolidsearch(f.ctx, f.mesh(), 1, s);
            // This copy of the remembered cell must start equal to the one in the context and be
            // carried from point to point, since along an axis where the point is outside the box
            // the previous cell stays in force.
            std::array<int, 3> pc{0, 0, 0};
            f.ctx.solidsearch.cell = pc;
            std::array<CellAxis, 3> ax;
            for (std::size_t a = 0; a < 3; ++a) ax[a] = cellaxis(f.g.lensboxmin[1][a], f.g.lensboxmax[1][a], ncell[a]);
            std::size_t scanstart = 0;
            int found = 0;
            for (int t = 0; t < 1500; ++t) {
                std::array<double, 3> p{unit(rng) * nx, unit(rng) * ny, unit(rng) * 0.5 * nz};
                // Of every ten points, 0 to 4 stay random inside the block, and the rest are
                // replaced or moved as below.
                const int kind = t % 10;
                if (kind == 5 || kind == 6) p = f.pts[static_cast<std::size_t>(t % static_cast<int>(f.pts.size()))];  // on faces and edges
                // The offset runs from 0 to -0.012: t = 7 puts the point on the boundary itself,
                // and t = 8 puts it 0.002 below the block along z.
                if (kind == 7 || kind == 8) p[t % 3] = -0.002 * (t % 7);                                     // just outside
                if (kind == 9) p[t % 3] = 20.0 + t % 3;                                                      // outside along one axis
                if (t % 400 == 0) {
                    // Both searches are sent to the same new start record, so the order is also
                    // tried from places the previous hit would not lead to.
                    s.start = scanstart = static_cast<std::size_t>(t) % f.elems.size();
                }
                for (std::size_t a = 0; a < 3; ++a) pc[a] = cellof(ax[a], p[a], pc[a]);
                const ScanHit h = locsolid_scan(f, scanstart, pc, p);
                LocResult r;
                locsolid(f.ctx, s, f.mesh(), 1, p, r);
                ASSERT_EQ(r.status, h.status) << t;
                // The cell is compared for missed points too, because the next point may inherit
                // it.
                EXPECT_EQ(f.ctx.solidsearch.cell, pc);
                if (h.status != 0) continue;
                ++found;
                scanstart = h.rec;
                // An ASSERT, because once the two start records differ, later points on shared
                // faces may rightly go to different elements.
                ASSERT_EQ(s.start, h.rec) << t;
                EXPECT_EQ(r.eid, f.elems[h.rec].eid());
                if (linint == 1) {
                    const int (*tets)[4] = nullptr;
                    solidtets(f.elems[h.rec].nn(), tets);
                    for (int j = 0; j < 4; ++j) EXPECT_EQ(r.nodes[static_cast<std::size_t>(j)], f.elems[h.rec].grid(tets[h.tet][j]));
                    // Exact equality is meant: in linear mode the weights must be the very
                    // coordinates tetloc gives for the same tetrahedron.
                    EXPECT_EQ(r.w[1], h.tl.xi);
                    EXPECT_EQ(r.w[2], h.tl.eta);
                    EXPECT_EQ(r.w[3], h.tl.zeta);
                } else if (const int nn = f.elems[h.rec].nn(); solidfitused(nn, f.ctx.runcontrol.soltype, f.ctx.runcontrol.feaprog)) {
                    // The fit kept from an earlier point (the points revisit elements in
                    // any order) gives the weights of a fit formed afresh.
                    Vec3 c[20];
                    for (int j = 0; j < nn; ++j) c[j] = f.pts[static_cast<std::size_t>(f.elems[h.rec].grid(j + 1) - 1)];
                    SolidFit fresh;
                    solidfitbuild(nn, c, fresh);
                    // A singular fit leads locsolid to its tetrahedron fallback, which a fresh fit
                    // cannot be compared with.
                    if (fresh.status == 0) {
                        SolidWeights sw;
                        solidfiteval(fresh, p, sw);
                        EXPECT_EQ(r.w, sw.w) << t;
                        EXPECT_EQ(r.grad, sw.grad) << t;
                    }
                }
            }
            // Guards against a run in which both searches agree mostly by finding nothing; two
            // thirds of the 1500 points must be real hits.
            EXPECT_GT(found, 1000);
        }
    }
}

}  // namespace
}  // namespace marvex
