// The aperture mesher: counts, ring radii, numbering and first elements of every shape
// code and sector count; the quality of the flat meshes (area, orientation, shared edges);
// the listing and element cards; and the shapes and section counts it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../shapes/runsupport.hpp"
#include "run/runcontext.hpp"
#include "surface/meshaper.hpp"
#include "surface/meshpattern.hpp"

namespace marvex {
namespace {

using testing::filelines;
using testing::openfile;
using testing::screenofstop;
using testing::TempDir;

constexpr double kMeshaperPi = 3.14159265358979323846;
// Grid ids start at kG0 itself, or at kG0 + 1 for the cylinder shapes, while element ids start at
// kE0 + 1.
constexpr int kG0 = 1000, kE0 = 500;

// Meshes a shape in two calls, as a caller has to: one that counts, then one in the requested mode
// with the counts as capacities. Slot 3 and property 77 are what the tests look for in the element
// rows.
MeshResult mesh(RunContext& ctx, const MeshShape& s, int nseg, MeshMode mode = MeshMode::Elements)
{
    MeshCall c;
    c.slot = 3;
    c.mode = MeshMode::Count;
    c.shape = s;
    c.gid0 = kG0;
    c.eid0 = kE0;
    c.pid = 77;
    c.nseg = nseg;
    MeshResult n;
    meshaper(ctx, c, n);
    c.mode = mode;
    c.gcap = n.ngrid;
    c.ecap = n.nelem;
    MeshResult out;
    meshaper(ctx, c, out);
    // Both calls must report the same sizes, or the capacities taken from the first would not fit
    // the second. EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(out.ngrid, n.ngrid);
    EXPECT_EQ(out.nelem, n.nelem);
    return out;
}

struct PatternCase {
    const char* name;
    // The values stand in the order code, n, m, a, b, R.
    MeshShape shape;
    int nseg;
    int grids, elems;
    // Plain rings are evenly spaced; the S shapes space them evenly in arc on a sphere of radius
    // R, so a = 3, R = 10 gives 10 sin(asin(0.3) / 3) = 1.013897. QA makes equal ring areas, 3
    // sqrt(1/3) = 1.732051. TA makes equal triangle areas: the rings hold 1, 3 and 5 shares in
    // total, so the first is 3 sqrt(1/5) = 1.341641. The C shapes divide the cap area on the
    // sphere in the same way. Shapes without rings leave the list empty.
    std::vector<double> radii;
    // element index and its nodes as offsets from the first grid id
    std::vector<std::pair<int, std::vector<int>>> elements;
};

// The counts follow from the layout. ELLI with n = 2 has 1 + 6 + 12 = 19 grids whole and 1 + 4 + 7
// = 12 in a half, where each ring keeps both end points. RECTQ with n = 2, m = 1 has 5 x 3 = 15
// grids and 4 x 2 = 8 elements. POLARQR with n = 3, m = 4 has 1 + 3 x 4 = 13 grids, and 4
// triangles plus 8 quads. GRCQZ has no centre: 3 circles of 4 make 12. With n = 0 a single point
// or circle remains, without elements.
const std::vector<PatternCase> kPatterns = {
    {"none", {meshcode::kNone, 3, 4, 1, 1, 0}, 0, 0, 0, {}, {}},
    {"elli whole", {meshcode::kElli, 2, 0, 2, 1, 0}, 0, 19, 24, {1, 2},
     {{0, {0, 1, 2}}, {1, {0, 2, 3}}, {6, {1, 7, 8}}, {7, {8, 2, 1}}}},
    {"elli half", {meshcode::kElli, 2, 0, 2, 1, 0}, 2, 12, 12, {1, 2}, {{0, {0, 1, 2}}, {3, {1, 5, 6}}, {4, {6, 2, 1}}}},
    {"elli sixth", {meshcode::kElli, 2, 0, 2, 1, 0}, 6, 6, 4, {1, 2}, {{0, {0, 1, 2}}, {1, {1, 3, 4}}, {2, {4, 2, 1}}, {3, {2, 4, 5}}}},
    {"hex whole", {meshcode::kHex, 1, 0, 2, 30, 0}, 0, 7, 6, {2}, {{5, {0, 6, 1}}}},
    {"hex half", {meshcode::kHex, 2, 0, 2, 0, 0}, 2, 12, 12, {1, 2}, {{0, {0, 1, 2}}}},
    {"hex sixth", {meshcode::kHex, 3, 0, 3, 0, 0}, 6, 10, 9, {1, 2, 3}, {{0, {0, 1, 2}}}},
    {"rectq whole", {meshcode::kRectq, 2, 1, 2, 1, 0}, 0, 15, 8, {}, {{0, {1, 2, 7, 6}}, {1, {2, 3, 0, 7}}}},
    {"rectq half", {meshcode::kRectq, 2, 1, 2, 1, 0}, 2, 10, 4, {}, {{0, {1, 2, 6, 5}}, {2, {0, 3, 8, 7}}}},
    {"rectq quadrant", {meshcode::kRectq, 2, 2, 2, 2, 0}, 4, 9, 4, {}, {{0, {0, 1, 4, 3}}}},
    {"rectt whole", {meshcode::kRectt, 1, 1, 1, 1, 0}, 0, 9, 8, {}, {{0, {1, 2, 4}}, {1, {2, 0, 4}}, {2, {2, 3, 5}}, {3, {2, 5, 0}}}},
    {"rectt half", {meshcode::kRectt, 2, 2, 2, 2, 0}, 2, 15, 16, {}, {{0, {1, 2, 5}}, {1, {2, 6, 5}}}},
    {"rectt quadrant", {meshcode::kRectt, 2, 2, 2, 2, 0}, 4, 9, 8, {}, {{0, {0, 1, 3}}, {1, {1, 4, 3}}}},
    {"polarqr whole", {meshcode::kPolarqr, 3, 4, 3, 3, 0}, 0, 13, 12, {1, 2, 3}, {{0, {0, 1, 2}}, {3, {0, 4, 1}}, {4, {1, 5, 6, 2}}}},
    {"polarqr nseg 1", {meshcode::kPolarqr, 3, 4, 3, 3, 0}, 1, 13, 12, {1, 2, 3}, {{3, {0, 4, 1}}, {7, {4, 8, 5, 1}}}},
    {"polartr whole", {meshcode::kPolartr, 3, 4, 3, 3, 0}, 0, 13, 20, {1, 2, 3}, {{4, {1, 5, 6}}, {5, {6, 2, 1}}}},
    {"polartr nseg 4", {meshcode::kPolartr, 2, 8, 1, 1, 0}, 4, 19, 24, {0.5, 1}, {{0, {0, 1, 2}}, {7, {0, 8, 9}}, {8, {1, 10, 11}}}},
    {"polarqr nseg 3", {meshcode::kPolarqr, 2, 3, 1, 1, 0}, 3, 9, 6, {0.5, 1}, {{3, {1, 5, 6, 2}}}},
    {"polarqs R 10", {meshcode::kPolarqs, 3, 4, 3, 3, 10}, 0, 13, 12, {1.013897, 2.017344, 3}, {}},
    {"polarqs R -10", {meshcode::kPolarqs, 3, 4, 3, 3, -10}, 0, 13, 12, {1.013897, 2.017344, 3}, {}},
    {"polarts R 0", {meshcode::kPolarts, 3, 4, 3, 3, 0}, 0, 13, 20, {1, 2, 3}, {}},
    {"polarqa", {meshcode::kPolarqa, 3, 4, 3, 3, 0}, 0, 13, 12, {1.732051, 2.449490, 3}, {}},
    {"polarta", {meshcode::kPolarta, 3, 4, 3, 3, 0}, 0, 13, 20, {1.341641, 2.323790, 3}, {}},
    {"polarqc R 10", {meshcode::kPolarqc, 3, 4, 3, 3, 10}, 0, 13, 12, {1.745608, 2.459095, 3}, {}},
    {"polarqc R 0", {meshcode::kPolarqc, 3, 4, 3, 3, 0}, 0, 13, 12, {1.732051, 2.449490, 3}, {}},
    {"polartc R 10", {meshcode::kPolartc, 3, 4, 3, 3, 10}, 0, 13, 20, {1.354232, 2.334720, 3}, {}},
    {"polartc R 10 nseg 2", {meshcode::kPolartc, 3, 4, 3, 3, 10}, 2, 16, 20, {1.354232, 2.334720, 3}, {}},
    {"grcqz", {meshcode::kGrcqz, 2, 4, 10, 20, 0}, 0, 12, 8, {}, {{0, {1, 2, 6, 5}}, {3, {4, 1, 5, 8}}}},
    {"grcqz nseg 4 ignored", {meshcode::kGrcqz, 2, 4, 10, 20, 0}, 4, 12, 8, {}, {{3, {4, 1, 5, 8}}}},
    {"grctz", {meshcode::kGrctz, 1, 3, 0, 1, 0}, 0, 6, 6, {}, {{0, {1, 2, 5}}, {1, {1, 5, 4}}}},
    {"elli n 0", {meshcode::kElli, 0, 0, 2, 1, 0}, 0, 1, 0, {}, {}},
    {"rectq n 0", {meshcode::kRectq, 0, 0, 2, 1, 0}, 0, 1, 0, {}, {}},
    {"grcqz n 0", {meshcode::kGrcqz, 0, 5, 10, 20, 0}, 0, 5, 0, {}, {}},
};

TEST(Meshaper, CountsRadiiAndFirstElementsOfEveryPattern)
{
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.name);
        RunContext ctx;
        MeshResult m = mesh(ctx, c.shape, c.nseg);
        // The counts and sizes are asserted first because the loops below index grids and elements
        // by the positions in the table.
        ASSERT_EQ(m.ngrid, c.grids);
        ASSERT_EQ(m.nelem, c.elems);
        ASSERT_EQ(m.xyz.size(), static_cast<std::size_t>(c.grids));
        ASSERT_EQ(m.elems.size(), static_cast<std::size_t>(c.elems));
        std::vector<double> r = ringradii(c.shape);
        ASSERT_EQ(r.size(), c.radii.size());
        for (std::size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], c.radii[k], 1e-6) << "ring " << k + 1;
        // Cylinder shapes leave gid0 itself unused, so their first grid is kG0 + 1. The element
        // offsets in the table count from kG0 for every shape, which is why those of the cylinders
        // start at 1.
        const int offset = iscylpattern(c.shape.shape) ? 1 : 0;
        for (std::size_t k = 0; k < m.gid.size(); ++k) EXPECT_EQ(m.gid[k], kG0 + offset + static_cast<int>(k));
        for (const auto& [index, nodes] : c.elements) {
            const MeshElem& e = m.elems[static_cast<std::size_t>(index)];
            ASSERT_EQ(e[1], static_cast<int>(nodes.size())) << "element " << index;
            for (std::size_t j = 0; j < nodes.size(); ++j) EXPECT_EQ(e[4 + j], kG0 + nodes[j]) << "element " << index;
            if (nodes.size() == 3) {
                // An element row has room for four nodes, and a triangle must leave the last one
                // 0.
                EXPECT_EQ(e[7], 0);
            }
        }
        for (std::size_t k = 0; k < m.elems.size(); ++k) {
            EXPECT_EQ(m.elems[k][0], 3);
            EXPECT_EQ(m.elems[k][2], kE0 + 1 + static_cast<int>(k));
            EXPECT_EQ(m.elems[k][3], 77);
        }
        // The radii are those of the grids: the first point of every polar ring lies on +x.
        if (ispolarpattern(c.shape.shape)) {
            // A sector keeps both its end spokes and so has m + 1 points on a ring; a whole ring
            // closes on itself with m. Past the centre at index 0, the rings of POLARTC with m = 4
            // and nseg 2 start at 1, 6 and 11.
            const std::size_t count = static_cast<std::size_t>(c.nseg > 1 ? c.shape.m + 1 : c.shape.m);
            for (std::size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(m.xyz[1 + k * count][0], r[k], 1e-12) << "ring " << k + 1;
        }
    }
}

TEST(Meshaper, CoordinatesOfTheEdgeCases)
{
    RunContext ctx;
    // ELLI: ring 1 at 0, 60, ... degrees, y scaled by b/a; ring 2 at 0, 30, ...
    MeshResult e = mesh(ctx, {meshcode::kElli, 2, 0, 2, 1, 0}, 0, MeshMode::Grids);
    EXPECT_EQ(e.xyz[0], (Vec3{0, 0, 0}));
    EXPECT_NEAR(e.xyz[2][0], 0.5, 1e-12);
    EXPECT_NEAR(e.xyz[2][1], 0.5 * std::sin(kMeshaperPi / 3), 1e-12);
    // Ring 2 starts at index 7, after the centre and six points, so index 8 is its point at 30
    // degrees. There x = 2 cos 30 and y = 2 x 0.5 x b/a = 0.5.
    EXPECT_NEAR(e.xyz[8][0], 2 * std::cos(kMeshaperPi / 6), 1e-12);
    EXPECT_NEAR(e.xyz[8][1], 0.5, 1e-12);
    // The cosine of a rounded pi/2 is about 6e-17, not 0. The exact comparison requires points on
    // the y axis to have no such remainder.
    EXPECT_EQ(e.xyz[10][0], 0.0);  // ring 2 at 90 degrees: exactly 0
    // HEX n = 1, a = 2 turned by 30 degrees.
    MeshResult h = mesh(ctx, {meshcode::kHex, 1, 0, 2, 30, 0}, 0, MeshMode::Grids);
    EXPECT_NEAR(h.xyz[1][0], 1.732051, 1e-6);
    EXPECT_NEAR(h.xyz[1][1], 1.0, 1e-12);
    // The second corner is at 30 + 60 = 90 degrees, so the turned hexagon is held to an exact 0 on
    // the axis as well.
    EXPECT_EQ(h.xyz[2][0], 0.0);
    EXPECT_NEAR(h.xyz[2][1], 2.0, 1e-12);
    EXPECT_NEAR(h.xyz[3][0], -1.732051, 1e-6);
    // RECTQ: the centre first, then row by row from (-2, -1), the origin skipped.
    MeshResult q = mesh(ctx, {meshcode::kRectq, 2, 1, 2, 1, 0}, 0, MeshMode::Grids);
    EXPECT_EQ(q.xyz[1], (Vec3{-2, -1, 0}));
    EXPECT_EQ(q.xyz[2], (Vec3{-1, -1, 0}));
    EXPECT_EQ(q.xyz[3], (Vec3{0, -1, 0}));
    EXPECT_EQ(q.xyz[7], (Vec3{-1, 0, 0}));
    EXPECT_EQ(q.xyz[8], (Vec3{1, 0, 0}));
    // POLARTR in a quarter: spokes every 11.25 degrees up to 90.
    MeshResult p = mesh(ctx, {meshcode::kPolartr, 2, 8, 1, 1, 0}, 4, MeshMode::Grids);
    EXPECT_NEAR(std::atan2(p.xyz[2][1], p.xyz[2][0]) * 180 / kMeshaperPi, 11.25, 1e-9);
    // With m = 8 in a sector, ring 1 fills indices 1 to 9, and index 9 is the closing spoke at 90
    // degrees with radius 0.5.
    EXPECT_EQ(p.xyz[9][0], 0.0);
    EXPECT_NEAR(p.xyz[9][1], 0.5, 1e-12);
    // GRCQZ: unit circles at z = 10, 15, 20.
    MeshResult c = mesh(ctx, {meshcode::kGrcqz, 2, 4, 10, 20, 0}, 0, MeshMode::Grids);
    EXPECT_EQ(c.xyz[0], (Vec3{1, 0, 10}));
    // There is no centre point, so index 5 is the second point of the second circle (4 + 1), at 90
    // degrees. Index 11 is the last point of the third, at 270. The zeros must again be exact.
    EXPECT_EQ(c.xyz[5], (Vec3{0, 1, 15}));
    EXPECT_EQ(c.xyz[11], (Vec3{0, -1, 20}));
    // Grid mode fills no elements.
    EXPECT_TRUE(c.elems.empty());
}

TEST(Meshaper, SectionCountOneIsTheWholeAperture)
{
    RunContext ctx;
    for (int shape : {meshcode::kElli, meshcode::kHex, meshcode::kRectq, meshcode::kPolarqr, meshcode::kPolarta}) {
        MeshShape s{shape, 3, 6, 2, 1.5, 0};
        // Coordinates and elements must be identical, not just close. If nseg 1 were treated as a
        // sector, each polar ring would gain a closing spoke on top of its first one.
        MeshResult a = mesh(ctx, s, 0), b = mesh(ctx, s, 1);
        EXPECT_EQ(a.xyz, b.xyz) << shape;
        EXPECT_EQ(a.elems, b.elems) << shape;
    }
}

// Signed area of a triangle seen from +z.
double area2(const Vec3& a, const Vec3& b, const Vec3& c)
{
    // The cross product is twice the area, and the flat mesh test halves it: (0, 0), (1, 0), (0,
    // 1) gives 1. It is positive for counterclockwise corners and ignores z.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

struct FlatCase {
    MeshShape shape;
    int nseg;
    // The exact area of the aperture, or of the part of it that the sector covers.
    double area;
};

TEST(Meshaper, FlatMeshesCoverTheirApertureWithoutGapsOrFolds)
{
    // The hexagon is regular with its corners at distance a from the centre, so its area is 1.5
    // sqrt(3) x 9, about 23.38.
    const double a = 3.0, b = 2.0, hexarea = 1.5 * std::sqrt(3.0) * a * a;
    std::vector<FlatCase> cases = {
        {{meshcode::kElli, 24, 0, a, b, 0}, 0, kMeshaperPi * a * b},      {{meshcode::kElli, 24, 0, a, b, 0}, 2, kMeshaperPi * a * b / 2},
        {{meshcode::kElli, 24, 0, a, b, 0}, 6, kMeshaperPi * a * b / 6},  {{meshcode::kHex, 5, 0, a, 17, 0}, 0, hexarea},
        {{meshcode::kHex, 5, 0, a, 0, 0}, 2, hexarea / 2},        {{meshcode::kHex, 5, 0, a, 0, 0}, 6, hexarea / 6},
        {{meshcode::kRectq, 4, 3, a, b, 0}, 0, 4 * a * b},        {{meshcode::kRectq, 4, 3, a, b, 0}, 2, 2 * a * b},
        {{meshcode::kRectq, 4, 3, a, b, 0}, 4, a * b},            {{meshcode::kRectt, 4, 3, a, b, 0}, 0, 4 * a * b},
        {{meshcode::kRectt, 5, 3, a, b, 0}, 2, 2 * a * b},        {{meshcode::kRectt, 4, 5, a, b, 0}, 4, a * b},
    };
    // The loop relies on the polar shape codes running without a break from kPolarqr to kPolartc.
    // R = 0 keeps the sphere variants flat.
    for (int shape = meshcode::kPolarqr; shape <= meshcode::kPolartc; ++shape) {
        cases.push_back({{shape, 12, 360, a, b, 0}, 0, kMeshaperPi * a * b});
        // The spoke count shrinks with the sector, 360, 90 and 60, so the spokes stay one degree
        // apart and the outer edge follows the curve equally well in each case.
        cases.push_back({{shape, 12, 90, a, b, 0}, 4, kMeshaperPi * a * b / 4});
        cases.push_back({{shape, 12, 60, a, b, 0}, 6, kMeshaperPi * a * b / 6});
    }
    for (const FlatCase& fc : cases) {
        SCOPED_TRACE("shape " + std::to_string(fc.shape.shape) + " nseg " + std::to_string(fc.nseg));
        RunContext ctx;
        MeshResult m = mesh(ctx, fc.shape, fc.nseg);
        // Turning an id into an index this way holds because no cylinder shape is among the cases,
        // so the first grid is kG0.
        auto pos = [&](int id) { return static_cast<std::size_t>(id - kG0); };
        double total = 0.0;
        std::map<std::pair<int, int>, int> directed;
        std::map<std::pair<int, int>, int> undirected;
        for (const MeshElem& e : m.elems) {
            const int nn = e[1];
            // Each element is split into a fan from its first node: a quad gives the triangles
            // 1-2-3 and 1-3-4, and a triangle gives itself.
            for (int j = 1; j + 1 < nn; ++j) {
                double t = area2(m.xyz[pos(e[4])], m.xyz[pos(e[4 + j])], m.xyz[pos(e[5 + j])]);
                // Testing every fan triangle also catches a quad that is folded or has a corner
                // turned inward as seen from its first node, which a sum over the element could
                // hide.
                ASSERT_GT(t, 1e-9 * fc.area) << "element " << e[2] << " degenerate or inverted";
                total += 0.5 * t;
            }
            for (int j = 0; j < nn; ++j) {
                int u = e[4 + j], v = e[4 + (j + 1) % nn];
                // The directed count keeps the order in which an element runs along an edge, and
                // the undirected one sorts the ends. Two neighbours with the same orientation run
                // along their common edge in opposite directions.
                ++directed[{u, v}];
                ++undirected[{std::min(u, v), std::max(u, v)}];
            }
        }
        // Chords cut a little off a curved rim. With 24 rings the ellipse has 144 rim segments,
        // which lose about 0.03 percent, well inside the allowed 0.5 percent.
        EXPECT_NEAR(total, fc.area, 0.005 * fc.area);
        // Every edge is used at most once in each direction (consistent orientation), so an
        // edge is shared by two elements or lies on the boundary.
        for (const auto& [edge, count] : directed) ASSERT_EQ(count, 1) << edge.first << "-" << edge.second;
        for (const auto& [edge, count] : undirected) ASSERT_LE(count, 2);
        // One piece without holes: V - E + F = 1, and every grid is used.
        std::int64_t euler = static_cast<std::int64_t>(m.xyz.size()) - static_cast<std::int64_t>(undirected.size()) +
                             static_cast<std::int64_t>(m.elems.size());
        EXPECT_EQ(euler, 1);
        // An unused grid raises the Euler sum by one and a hole lowers it by one, so the two could
        // cancel. This check finds the grid directly and names it.
        std::vector<int> used(m.xyz.size());
        for (const MeshElem& e : m.elems)
            for (int j = 0; j < e[1]; ++j) used[pos(e[4 + j])] = 1;
        for (std::size_t k = 0; k < used.size(); ++k) EXPECT_EQ(used[k], 1) << "grid " << k;
    }
}

TEST(Meshaper, ListingAndElementCards)
{
    TempDir tmp;
    RunContext ctx;
    std::string list = openfile(ctx, tmp, 48, "mesh.txt");
    std::string bulk = openfile(ctx, tmp, 45, "slmp.bdf");
    MeshCall c;
    c.slot = 2;
    c.mode = MeshMode::Elements;
    c.shape = {meshcode::kRectt, 1, 1, 1, 1, 0};
    c.gid0 = 10;
    c.eid0 = 20;
    c.pid = 5;
    c.listcid = 7;
    // The capacities are set by hand here instead of by a counting call: this RECTT mesh has 3 x 3
    // = 9 grids and 4 x 2 = 8 triangles.
    c.gcap = 9;
    c.ecap = 8;
    c.listunit = 48;
    c.feaprog = FeaProg::Nastran;
    c.bulkunit = 45;
    MeshResult out;
    meshaper(ctx, c, out);
    ctx.io.closeall();
    std::vector<std::string> l = filelines(list);
    // Eight heading lines, two lines for each of the 9 grids and one for each of the 8 elements.
    // The first grid card is therefore at index 8 and the first element card at 8 + 18 = 26.
    ASSERT_GE(l.size(), 8u + 18u + 8u);
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], "$surf  =       2");
    EXPECT_EQ(l[2], "$option=       2");
    EXPECT_EQ(l[3], "$shape =       4");
    EXPECT_EQ(l[6], "$gsize =       9");
    EXPECT_EQ(l[7], "$esize =       8");
    // The centre is listed first and takes gid0 = 10; the corner (-1, -1) follows as 11.
    EXPECT_EQ(l[8], "GRID*                 10               7  0.00000000E+00  0.00000000E+00");
    EXPECT_EQ(l[9], "*         0.00000000E+00               7");
    EXPECT_EQ(l[10], "GRID*                 11               7 -1.00000000E+00 -1.00000000E+00");
    // The first element is eid0 + 1 = 21, and its node offsets 1, 2, 4 become grids 11, 12 and 14.
    EXPECT_EQ(l[26], "CTRIA3        21       5      11      12      14");
    std::vector<std::string> b = filelines(bulk);
    ASSERT_EQ(b.size(), 8u);
    // The bulk-data channel gets the same card text as the listing, without headings or grids.
    EXPECT_EQ(b[0], l[26]);

    // SOL MESH writes no element cards to the bulk-data channel; other FE programs neither.
    RunContext ctx2;
    std::string bulk2 = openfile(ctx2, tmp, 45, "none.bdf");
    // The listing is switched off because this context has only the bulk-data channel open.
    c.listunit = 0;
    c.soltype = SolType::Mesh;
    meshaper(ctx2, c, out);
    // The solution type is set back first, so that in the second call the FE program alone is what
    // holds the cards back. Both calls share one file, which must be empty after the two.
    c.soltype = SolType::Fit;
    c.feaprog = FeaProg::Ansys;
    meshaper(ctx2, c, out);
    ctx2.io.closeall();
    EXPECT_TRUE(filelines(bulk2).empty());
}

struct Refused {
    MeshShape shape;
    int nseg;
    // A piece of the message that tells the cause; the values common to all refusals are checked
    // separately below.
    const char* text;
};

TEST(Meshaper, RefusedShapesStopNamingTheSurfaceAndValues)
{
    // Each shape family has its own sector counts: ELLI and HEX refuse 3, 4 and 8 though they take
    // 2 and 6, and rectangles refuse 6. The sphere limit uses |R|, so R = -2 is refused as 2 is. A
    // negative a is stopped by its sign before the sphere rule. ELLI with n = 40000 would need 1 +
    // 3 x 40000 x 40001 grids, about 4.8e9, more than a 32-bit id can number.
    const std::vector<Refused> cases = {
        {{meshcode::kElli, 2, 0, 2, 1, 0}, 4, " **ERROR: MESH ERROR using symmetry NSEG=   4"},
        {{meshcode::kHex, 2, 0, 2, 1, 0}, 8, " **ERROR: MESH ERROR using symmetry NSEG=   8"},
        {{meshcode::kElli, 2, 0, 2, 1, 0}, 3, " **ERROR: MESH ERROR using symmetry NSEG=   3"},
        {{meshcode::kRectt, 2, 2, 2, 1, 0}, 6, " **ERROR: MESH ERROR using symmetry NSEG=   6"},
        {{meshcode::kPolarqr, 2, 2, 2, 1, 0}, 0, "Polar shapes need m of 3 or more"},
        {{meshcode::kPolartr, 2, 0, 2, 1, 0}, 4, "Polar shapes need m of 3 or more"},
        {{meshcode::kGrcqz, 2, 2, 0, 1, 0}, 0, "Cylinder shapes need m of 3 or more"},
        {{meshcode::kGrctz, 2, 8, 1, 1, 0}, 0, "Cylinder shapes need a first z a and a last z b that differ"},
        {{meshcode::kPolarqs, 3, 8, 3, 3, 2}, 0, "Sphere shapes need |a| not above |R|"},
        {{meshcode::kPolarts, 3, 8, 3, 3, -2}, 0, "Sphere shapes need |a| not above |R|"},
        {{meshcode::kPolarqc, 3, 8, -3, 3, 2.5}, 0, "Mesh size a must be above 0"},
        {{meshcode::kPolartc, 3, 8, 3, 3, 2.5}, 0, "Sphere shapes need |a| not above |R|"},
        {{meshcode::kElli, 2, 0, 0, 1, 0}, 0, "Mesh size a must be above 0"},
        {{meshcode::kRectq, 2, 0, 2, 1, 0}, 0, "Rectangle shapes need m of 1 or more"},
        {{meshcode::kRectq, -1, 2, 2, 1, 0}, 0, "Mesh counts n and m must not be negative"},
        {{meshcode::kElli, 40000, 0, 2, 1, 0}, 0, "Mesh too large"},
        {{7, 2, 2, 2, 1, 0}, 0, "Unknown mesh shape code"},
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.text);
        RunContext ctx;
        // The helper meshes for slot 3, so the context needs that slot with a surface id for the
        // message to name.
        ctx.cardcounts.nslot = 3;
        ctx.surftab.id[3] = 4321;
        // The refusal has to come from the counting call, before a caller sizes anything by the
        // counts.
        std::string screen = screenofstop(ctx, [&] { mesh(ctx, r.shape, r.nseg, MeshMode::Count); });
        EXPECT_NE(screen.find(r.text), std::string::npos) << screen;
        EXPECT_NE(screen.find("MESH of SID=    4321"), std::string::npos) << screen;
        EXPECT_NE(screen.find("  n=" + fmt_i(r.shape.n, 8)), std::string::npos) << screen;
        EXPECT_NE(screen.find("  NSEG=" + fmt_i(r.nseg, 4)), std::string::npos) << screen;
        EXPECT_NE(screen.find("   Can NOT continue"), std::string::npos) << screen;
        // With |a| above |R| the arc sine and square root of the sphere formulas have no real
        // value, so no NaN may get into the printed message.
        EXPECT_EQ(screen.find("nan"), std::string::npos) << screen;
    }
}

TEST(Meshaper, IdsBeyondTheirFieldsStop)
{
    RunContext ctx;
    MeshCall c;
    c.slot = 1;
    c.shape = {meshcode::kPolarqr, 10, 10, 1, 1, 0};
    // This mesh has 1 + 10 x 10 = 101 grids, so the last id would be 2147483700, past the largest
    // 32-bit integer although gid0 itself still fits.
    c.gid0 = 2147483600;
    std::string screen = screenofstop(ctx, [&] {
        MeshResult out;
        meshaper(ctx, c, out);
    });
    EXPECT_NE(screen.find("ids beyond 2147483647"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex
