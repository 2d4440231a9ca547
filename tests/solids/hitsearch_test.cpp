// The point search on a surface mesh: a 2 x 2 patch of quadrilaterals and of triangles
// (3, 4, 6 and 8 nodes) against a linear field, the tie-breaks of shared edges and of the
// tolerance, the second triangle of a quadrilateral, a face found only in the last pass,
// a degenerate triangle, and the cell-listed search against a plain four-pass scan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "solids/hitsearch.hpp"

namespace marvex {
namespace {

// A 2 x 2 patch over [0, 2]^2: node (i, j) at (i, j) is node j*3 + i + 1. Quadrilateral
// patches have four faces, triangular ones eight (each square cut along its diagonal from
// its first corner). Each square's faces sit in cell (i+1, j+1), or all in cell (1, 1).
struct HitPatch {
    HitMesh mesh;
    // Node numbers count from 1, so node n has its coordinates at xy[n - 1] and its grid number at
    // mesh.gid[n - 1].
    std::vector<std::array<double, 2>> xy;
    HitPatch(int nn, bool onecell)
    {
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                xy.push_back({static_cast<double>(i), static_cast<double>(j)});
                // Grid numbers differ from node numbers by 100, so a trace line that printed a
                // node in place of its grid would show: node 5 must appear as 105.
                mesh.gid.push_back(100 + j * 3 + i + 1);
            }
        auto node = [](int i, int j) { return j * 3 + i + 1; };
        int eid = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int c1 = node(i, j), c2 = node(i + 1, j), c3 = node(i + 1, j + 1), c4 = node(i, j + 1);
                // With onecell every face falls in the same pass and the table order alone
                // decides; otherwise the distance between cells decides first.
                const std::array<int, 2> cell = onecell ? std::array<int, 2>{1, 1} : std::array<int, 2>{i + 1, j + 1};
                if (nn == 4 || nn == 8) {
                    // Only the four corners are given, for 8 nodes as well as for 4. faces and
                    // facecell are parallel, so each face pushed here needs its cell pushed too.
                    mesh.faces.push_back({nn, ++eid, {c1, c2, c3, c4}});
                    mesh.facecell.push_back(cell);
                } else {
                    // A triangle leaves the fourth corner at 0, which is no node number. The first
                    // triangle of a square lies below the diagonal and the second above it, so
                    // square (0, 0) gives elements 1 and 2.
                    mesh.faces.push_back({nn, ++eid, {c1, c2, c3, 0}});
                    mesh.facecell.push_back(cell);
                    mesh.faces.push_back({nn, ++eid, {c1, c3, c4, 0}});
                    mesh.facecell.push_back(cell);
                }
            }
        // The search takes the prepared mesh, so this comes after the last face and cell have been
        // added.
        preparehitmesh(mesh);
    }
};

// Weights that sum to 1 and reproduce the point also reproduce a linear function, so the expected
// value is exact up to rounding: at (0.3, 0.2) it is 3 + 0.6 - 1.0 = 2.6.
double hittest_field(double x, double y) { return 3.0 + 2.0 * x - 5.0 * y; }

TEST(HitSearch, LinearFieldIsReproducedOnEveryFaceKind)
{
    for (int nn : {3, 4, 6, 8}) {
        HitPatch p(nn, false);
        std::vector<double> data;
        for (const auto& q : p.xy) {
            data.push_back(hittest_field(q[0], q[1]));
            // The two components are interleaved by node, matching the component count of 2 passed
            // to the search. The opposite signs make a wrong stride or offset visible.
            data.push_back(-hittest_field(q[0], q[1]));
        }
        for (const std::array<double, 2> pt : {std::array<double, 2>{0.3, 0.2}, {1.7, 0.4}, {0.6, 1.9}, {1.25, 1.5}, {2.0, 2.0}}) {
            // The upper limit of the patch belongs to the last cell: (2.0, 2.0) gets cell (2, 2),
            // not a third one, so the point starts in the cell of its own square.
            const std::array<int, 2> cell{pt[0] < 1.0 ? 1 : 2, pt[1] < 1.0 ? 1 : 2};
            std::vector<double> v(2);
            const HitResult r = hitsearch(1, pt, cell, p.mesh, p.xy, 2, data, v, 0, nullptr, 0.01);
            ASSERT_EQ(r.notfound, 0) << nn;
            EXPECT_NEAR(v[0], hittest_field(pt[0], pt[1]), 1e-12) << nn << " " << pt[0] << " " << pt[1];
            EXPECT_NEAR(v[1], -hittest_field(pt[0], pt[1]), 1e-12) << nn;
            EXPECT_NEAR(r.weight[0] + r.weight[1] + r.weight[2], 1.0, 1e-14);
        }
    }
}

// The tie-breaks, the second triangle, the last pass and the degenerate triangle.
TEST(HitSearch, FaceChosenPassAndCount)
{
    struct Case {
        const char* what;
        int nn;
        bool onecell;
        std::array<double, 2> pt;
        std::array<int, 2> cell;
        int eid;     // 0: not found
        // The value 5 stands for four passes gone through without a hit.
        int pass;
        // Counts faces, not triangles: a quadrilateral hit in its second triangle still adds 1,
        // while the same point on a triangular patch adds 2.
        long examined;
        bool outside;  // some weight lies outside [0, 1]
    };
    // For (1.005, 0.5) the first triangle of face 1 gives weights -0.005, 0.505 and 0.5. The
    // negative one is within the tolerance of 0.01, so face 1 wins although the point lies in face
    // 2. At x = -0.02 the smallest weight is -0.02 and all four faces are refused.
    const std::vector<Case> cases = {
        {"edge shared in one cell takes the first face", 4, true, {1.0, 0.5}, {1, 1}, 1, 1, 1, false},
        {"inside face 2 within tol of face 1", 4, true, {1.005, 0.5}, {1, 1}, 1, 1, 1, true},
        {"inside face 2 in its own cell", 4, false, {1.005, 0.5}, {2, 1}, 2, 1, 1, false},
        {"inside face 2, face 1 in an earlier pass", 4, false, {1.005, 0.5}, {1, 1}, 1, 1, 1, true},
        {"just outside every face within tol", 4, false, {-0.005, 0.5}, {1, 1}, 1, 1, 1, true},
        {"beyond the tolerance", 4, false, {-0.02, 0.5}, {1, 1}, 0, 5, 4, false},
        {"second triangle of a quadrilateral", 8, false, {0.2, 0.8}, {1, 1}, 1, 1, 1, false},
        {"triangle pair of one cell", 3, false, {0.2, 0.8}, {1, 1}, 2, 1, 2, false},
        {"side neighbour in pass 2", 6, false, {1.6, 0.2}, {1, 1}, 3, 2, 3, false},
        {"corner neighbour in pass 3", 4, false, {1.6, 1.6}, {1, 1}, 4, 3, 4, false},
        {"two cells away: pass 4", 4, false, {1.6, 1.6}, {4, 4}, 4, 4, 4, false},
        {"two cells away on triangles", 3, false, {1.6, 1.6}, {4, 1}, 7, 4, 7, false},
    };
    for (const Case& c : cases) {
        HitPatch p(c.nn, c.onecell);
        // With 1.0 at every node the interpolated value is the sum of the weights, hence 1 for a
        // hit whichever face was chosen.
        std::vector<double> data(p.xy.size(), 1.0), v(1);
        std::vector<std::string> trace;
        const HitResult r = hitsearch(7, c.pt, c.cell, p.mesh, p.xy, 1, data, v, 4, &trace, 0.01);
        EXPECT_EQ(r.notfound, c.eid == 0 ? 1 : 0) << c.what;
        // A negative face index means no hit, so it must be tested before it is used as a
        // subscript.
        EXPECT_EQ(r.face >= 0 ? p.mesh.faces[static_cast<std::size_t>(r.face)].eid : 0, c.eid) << c.what;
        EXPECT_EQ(r.pass, c.pass) << c.what;
        EXPECT_EQ(r.examined, c.examined) << c.what;
        bool outside = false;
        for (double w : r.weight) outside = outside || w < 0.0 || w > 1.0;
        EXPECT_EQ(outside, c.outside) << c.what;
        EXPECT_DOUBLE_EQ(v[0], c.eid == 0 ? 0.0 : 1.0) << c.what;
        char last[80];
        std::snprintf(last, sizeof last, "  hit-search=%8d%8ld%8d%8d%8d", c.pass, c.examined, r.notfound, c.cell[0], c.cell[1]);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), last) << c.what;
        // A hit writes three lines about the face and then the summary; a miss writes the summary
        // alone.
        EXPECT_EQ(trace.size(), c.eid == 0 ? 1u : 4u) << c.what;
    }
}

TEST(HitSearch, TraceLinesOfAFace)
{
    HitPatch p(4, false);
    std::vector<double> data(p.xy.size(), 0.0), v(1);
    std::vector<std::string> trace;
    // The second triangle of face 1: corners 1, 3, 4 (grids 101, 105, 104).
    hitsearch(33, {0.25, 0.5}, {1, 1}, p.mesh, p.xy, 1, data, v, 4, &trace, 0.01);
    ASSERT_EQ(trace.size(), 4u);
    // The first triangle gives xi = 0.25 - 0.5 = -0.25 and is refused. The second gives xi = 0.25
    // and eta = 0.5 - 0.25 = 0.25, which leaves 0.5 for corner 1.
    EXPECT_EQ(trace[0], "     Tria enclosing=       1 g1=     101 g2=     105 g3=     104");
    EXPECT_EQ(trace[1], "                 zp=   0.500 xp=   0.250 yp=   0.250");
    EXPECT_EQ(trace[2], "         33        1      101      105      104  0.500  0.250  0.250");
    // Below DEBUG nothing is traced.
    trace.clear();
    hitsearch(33, {0.25, 0.5}, {1, 1}, p.mesh, p.xy, 1, data, v, 3, &trace, 0.01);
    EXPECT_TRUE(trace.empty());
}

TEST(HitSearch, DegenerateTriangleAndEmptyMeshHoldNothing)
{
    HitMesh m;
    m.gid = {1, 2, 3};
    m.faces.push_back({3, 1, {1, 2, 3, 0}});
    m.facecell.push_back({1, 1});
    preparehitmesh(m);
    // The three nodes lie on one line, so twice the area is 1 * 2 - 2 * 1 = 0. The search point
    // coincides with node 2 and still must not count as a hit, yet the face counts as examined.
    const std::vector<std::array<double, 2>> xy{{0.0, 0.0}, {1.0, 1.0}, {2.0, 2.0}};
    // The start value 9.0 shows that a miss overwrites the output with zero instead of leaving it
    // alone.
    std::vector<double> data{1.0, 2.0, 3.0}, v(1, 9.0);
    const HitResult r = hitsearch(1, {1.0, 1.0}, {1, 1}, m, xy, 1, data, v, 0, nullptr, 0.01);
    EXPECT_EQ(r.notfound, 1);
    EXPECT_EQ(r.examined, 1);
    EXPECT_EQ(v[0], 0.0);
    HitMesh empty;
    preparehitmesh(empty);
    const HitResult e = hitsearch(1, {1.0, 1.0}, {1, 1}, empty, xy, 1, data, v, 0, nullptr, 0.01);
    EXPECT_EQ(e.notfound, 1);
    EXPECT_EQ(e.pass, 5);
    EXPECT_EQ(e.examined, 0);
}

// The plain scan: four passes over every face in table order.
HitResult hittest_plainscan(const std::array<double, 2>& pt, const std::array<int, 2>& cell, const HitMesh& m,
                            const std::vector<std::array<double, 2>>& xy, double tol)
{
    // A miss returns this object with only examined changed, so the defaults of HitResult have to
    // equal what the search reports when it finds nothing.
    HitResult r;
    for (int pass = 1; pass <= 4; ++pass)
        for (std::size_t f = 0; f < m.faces.size(); ++f) {
            const int dc = std::abs(m.facecell[f][0] - cell[0]), dr = std::abs(m.facecell[f][1] - cell[1]);
            const int e = (dc == 0) + (dr == 0), a = (dc == 1) + (dr == 1);
            // Same cell is pass 1, a side neighbour 2, a corner neighbour 3, all else 4. From cell
            // (1, 1), cell (2, 1) gives e = 1, a = 1 and pass 2, while (3, 1) gives e = 1, a = 0
            // and pass 4. Each face thus belongs to exactly one pass.
            const int fp = e == 2 ? 1 : (e == 1 && a == 1) ? 2 : (e == 0 && a == 2) ? 3 : 4;
            if (fp != pass) continue;
            ++r.examined;
            const HitFace& fc = m.faces[f];
            std::array<int, 3> c{fc.corner[0], fc.corner[1], fc.corner[2]};
            // Solves for the weights xi and eta of the second and third corner. The tolerance
            // applies to weights, so it scales with the triangle. The lower bound on the sum is a
            // condition of its own: with tol 0.01, xi = eta = -0.008 passes singly but fails at
            // -0.016.
            auto area = [&](const std::array<int, 3>& t, double& xi, double& eta) {
                const auto& p1 = xy[static_cast<std::size_t>(t[0] - 1)];
                const auto& p2 = xy[static_cast<std::size_t>(t[1] - 1)];
                const auto& p3 = xy[static_cast<std::size_t>(t[2] - 1)];
                const double d = (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p3[0] - p1[0]) * (p2[1] - p1[1]);
                // Leaves before the division; xi and eta then keep their former values, which is
                // harmless because the caller reads them only after a hit.
                if (d == 0.0) return false;
                xi = ((pt[0] - p1[0]) * (p3[1] - p1[1]) - (pt[1] - p1[1]) * (p3[0] - p1[0])) / d;
                eta = ((pt[1] - p1[1]) * (p2[0] - p1[0]) - (pt[0] - p1[0]) * (p2[1] - p1[1])) / d;
                return xi >= -tol && xi <= 1 + tol && eta >= -tol && eta <= 1 + tol && xi + eta >= -tol && xi + eta <= 1 + tol;
            };
            double xi = 0, eta = 0;
            const auto& p1 = xy[static_cast<std::size_t>(c[0] - 1)];
            const auto& p2 = xy[static_cast<std::size_t>(c[1] - 1)];
            const auto& p3 = xy[static_cast<std::size_t>(c[2] - 1)];
            // The sign of the first triangle sets the orientation for the whole face; the second
            // triangle of a quadrilateral reuses it instead of testing its own.
            const bool sw = (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p3[0] - p1[0]) * (p2[1] - p1[1]) < 0.0;
            if (sw) std::swap(c[1], c[2]);
            bool in = area(c, xi, eta);
            if (!in && (fc.nn == 4 || fc.nn == 8)) {
                // Overwrites c, so the corners returned are those of the triangle hit. A point on
                // the diagonal never gets here, since the first triangle takes it.
                c = sw ? std::array<int, 3>{fc.corner[0], fc.corner[3], fc.corner[2]} : std::array<int, 3>{fc.corner[0], fc.corner[2], fc.corner[3]};
                in = area(c, xi, eta);
            }
            if (in) {
                r.notfound = 0;
                r.pass = pass;
                r.face = static_cast<int>(f);
                r.corner = c;
                // The weights follow the order of c after any swap. They are later compared for
                // exact equality, so rearranging this arithmetic could fail the test through
                // rounding alone.
                r.weight = {1 - xi - eta, xi, eta};
                return r;
            }
        }
    return r;
}

// A perturbed 12 x 12 mesh of mixed faces, some clockwise, with a 5 x 5 cell grid: the
// listed search equals the plain scan over a few thousand random points and cells.
TEST(HitSearch, EqualsThePlainFourPassScan)
{
    std::mt19937_64 gen(12345);
    // Takes the top 53 bits to give a double in [0, 1). Unlike the standard distributions, this
    // yields the same numbers with every library.
    auto uni = [&]() { return static_cast<double>(gen() >> 11) * 0x1.0p-53; };
    const int n = 12;
    HitMesh m;
    std::vector<std::array<double, 2>> xy;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // Each node moves by at most 0.1 per direction, too little to fold a unit square, so
            // the orientation of each face stays as its corner order sets it.
            xy.push_back({i + 0.2 * (uni() - 0.5), j + 0.2 * (uni() - 0.5)});
            m.gid.push_back(j * (n + 1) + i + 1);
        }
    auto node = [&](int i, int j) { return j * (n + 1) + i + 1; };
    int eid = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int c1 = node(i, j), c2 = node(i + 1, j), c3 = node(i + 1, j + 1), c4 = node(i, j + 1);
            // The product is formed before the integer division: i = 3 gives 15 / 12 = 1 and
            // column 2, i = 11 gives 55 / 12 = 4 and column 5. Cells therefore hold several faces
            // each.
            const std::array<int, 2> cell{1 + i * 5 / n, 1 + j * 5 / n};
            if ((i + j) % 3 == 0) {
                m.faces.push_back({3, ++eid, {c1, c3, c2, 0}});  // clockwise
                m.facecell.push_back(cell);
                m.faces.push_back({6, ++eid, {c1, c3, c4, 0}});
                m.facecell.push_back(cell);
            } else {
                const bool cw = (i + j) % 3 == 1;
                m.faces.push_back({(i % 2) ? 8 : 4, ++eid, cw ? std::array<int, 4>{c1, c4, c3, c2} : std::array<int, 4>{c1, c2, c3, c4}});
                m.facecell.push_back(cell);
            }
        }
    preparehitmesh(m);
    std::vector<double> data(xy.size(), 1.0), v(1);
    for (int k = 0; k < 4000; ++k) {
        // Points range over [-1, 13) in both directions, a margin of one unit around the mesh, so
        // misses are compared as well as hits.
        const std::array<double, 2> pt{-1.0 + (n + 2) * uni(), -1.0 + (n + 2) * uni()};
        // The cell is drawn independently of the point, which sends hits into the later passes
        // too. Column and row 6 hold no faces.
        const std::array<int, 2> cell{1 + static_cast<int>(uni() * 6), 1 + static_cast<int>(uni() * 6)};
        // The wider tolerance makes neighbouring faces overlap more, so that the order of
        // examination decides more of the hits.
        const double tol = (k % 2) ? 0.01 : 0.1;
        const HitResult a = hitsearch(k, pt, cell, m, xy, 1, data, v, 0, nullptr, tol);
        const HitResult b = hittest_plainscan(pt, cell, m, xy, tol);
        ASSERT_EQ(a.notfound, b.notfound) << k;
        ASSERT_EQ(a.face, b.face) << k;
        ASSERT_EQ(a.pass, b.pass) << k;
        // Equal counts show that the search visits as many faces as the scan before it stops, not
        // merely that both end at the same face.
        ASSERT_EQ(a.examined, b.examined) << k;
        ASSERT_EQ(a.corner, b.corner) << k;
        for (std::size_t q = 0; q < 3; ++q) ASSERT_EQ(a.weight[q], b.weight[q]) << k;
    }
}

}  // namespace
}  // namespace marvex
