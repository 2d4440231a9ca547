// Element geometry: true and projected area shares and normals of the element shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "surface/meshgeom.hpp"

namespace marvex {
namespace {

struct Elem {
    std::vector<std::array<double, 10>> xyz;
    ElemRec rec;
};

// An element of the given points (vertex-frame x, y, z; fit-frame z, r, theta from
// `fit` when given).
Elem element(std::initializer_list<Vec3> pts)
{
    Elem e;
    int j = 1;
    for (const Vec3& p : pts) {
        std::array<double, 10> row{};
        row[0] = p[0];
        row[1] = p[1];
        row[2] = p[2];
        e.xyz.push_back(row);
        e.rec.grid(j) = j;
        ++j;
    }
    e.rec.at(2) = static_cast<int>(pts.size());
    return e;
}

double total(const std::array<double, kMaxElemNodes>& v)
{
    return std::accumulate(v.begin(), v.end(), 0.0);
}

struct ShareCase {
    const char* name;
    Elem elem;
    double atotal, btotal;  // element area, true and projected
};

TEST(Meshgeom, SharesSumToTheElementArea)
{
    const double c60 = 0.5, s60 = std::sqrt(3.0) / 2;
    std::vector<ShareCase> cases = {
        {"unit square", element({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 1.0, 1.0},
        {"flat triangle", element({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}), 3.0, 3.0},
        {"vertical triangle", element({{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}), 3.0, 0.0},
        {"quad tilted 60 deg", element({{0, 0, 0}, {2, 0, 0}, {2, c60, s60}, {0, c60, s60}}), 2.0, 1.0},
        {"degenerate triangle", element({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0.0, 0.0},
        {"seven nodes", element({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}}), 0.0, 0.0},
    };
    for (const ShareCase& c : cases) {
        ElemShares sh;
        meshgeom(c.elem.rec, 0, c.elem.xyz, 0, sh);
        EXPECT_NEAR(total(sh.a), c.atotal, 1e-9) << c.name;
        EXPECT_NEAR(total(sh.b), c.btotal, 1e-9) << c.name;
    }
}

TEST(Meshgeom, TriangleAndSquareShareEquallyWithNormals)
{
    Elem tri = element({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    ElemShares sh;
    meshgeom(tri.rec, 0, tri.xyz, 0, sh);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sh.a[i], 1.0, 1e-12);
        EXPECT_NEAR(sh.b[i], 1.0, 1e-12);
        EXPECT_EQ(sh.n[i], (Vec3{0, 0, 1}));
    }
    EXPECT_EQ(sh.a[3], 0.0);

    Elem sq = element({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    meshgeom(sq.rec, 0, sq.xyz, 0, sh);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sh.a[i], 0.25, 1e-9);
        EXPECT_NEAR(sh.b[i], 0.25, 1e-9);
        EXPECT_NEAR(sh.n[i][2], 1.0, 1e-12);
    }

    Elem flat = element({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    meshgeom(flat.rec, 0, flat.xyz, 0, sh);
    EXPECT_EQ(sh.n[0], (Vec3{0, 0, 0}));
}

TEST(Meshgeom, TiltedQuadKeepsTheProjectedProportions)
{
    // A trapezoid, so that the shares differ from node to node.
    const double c60 = 0.5, s60 = std::sqrt(3.0) / 2;
    Elem q = element({{0, 0, 0}, {3, 0, 0}, {2, c60, s60}, {0, c60, s60}});
    ElemShares sh;
    meshgeom(q.rec, 0, q.xyz, 0, sh);
    EXPECT_NEAR(total(sh.b), 0.5 * total(sh.a), 1e-9);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sh.a[i] / total(sh.a), sh.b[i] / total(sh.b), 1e-12);
}

TEST(Meshgeom, QuadraticElementsShareByTheirTables)
{
    // Six-node triangle of area 2: corners E/12, mid-sides E/4.
    Elem t6 = element({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ElemShares sh;
    meshgeom(t6.rec, 0, t6.xyz, 0, sh);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sh.a[i], 2.0 / 12, 1e-12);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(sh.b[i], 2.0 / 4, 1e-12);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(sh.n[i][2], 1.0, 1e-12);

    // Eight-node square of area 4: corners E/12, mid-sides E/6.
    Elem q8 = element({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}});
    meshgeom(q8.rec, 0, q8.xyz, 0, sh);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sh.a[i], 4.0 / 12, 1e-12);
    for (int i = 4; i < 8; ++i) EXPECT_NEAR(sh.b[i], 4.0 / 6, 1e-12);
}

TEST(Meshgeom, ARecordReusedForASmallerElementHoldsOnlyItsShares)
{
    // One record for an eight-node quadrilateral, then a triangle, then an element whose
    // node is outside the table: beyond each element's nodes every entry is 0 again.
    Elem q8 = element({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}});
    Elem tri = element({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Elem bad = tri;
    bad.rec.grid(3) = 9;
    ElemShares sh;
    meshgeom(q8.rec, 0, q8.xyz, 0, sh);
    meshgeom(tri.rec, 0, tri.xyz, 0, sh);
    ElemShares fresh;
    meshgeom(tri.rec, 0, tri.xyz, 0, fresh);
    EXPECT_EQ(sh.a, fresh.a);
    EXPECT_EQ(sh.b, fresh.b);
    EXPECT_EQ(sh.n, fresh.n);
    meshgeom(bad.rec, 0, bad.xyz, 0, sh);
    EXPECT_EQ(total(sh.a), 0.0);
    EXPECT_EQ(total(sh.b), 0.0);
    EXPECT_EQ(sh.n, ElemShares{}.n);
}

TEST(Meshgeom, ElemareaLeavesOtherNodeCountsWithoutNormals)
{
    std::array<Vec3, kMaxElemNodes> p{};
    for (int k = 0; k < 7; ++k) p[static_cast<std::size_t>(k)] = {double(k), double(k * k), 0.0};
    std::array<double, kMaxElemNodes> s{};
    std::array<Vec3, kMaxElemNodes> n{};
    n[0] = {9, 9, 9};
    elemarea(7, 1, p, s, &n);
    EXPECT_EQ(total(s), 0.0);
    for (const Vec3& v : n) EXPECT_EQ(v, (Vec3{0, 0, 0}));
}

TEST(Meshgeom, UnrolledSurfaceJoinsAnglesAcrossTheSeam)
{
    // Geometry type 99: X is the arc length r * theta, Y the axial position (fit frame).
    auto row = [](double z, double r, double th) {
        std::array<double, 10> x{};
        x[7] = z;
        x[8] = r;
        x[9] = th;
        return x;
    };
    ElemRec e;
    e.at(2) = 4;
    for (int j = 1; j <= 4; ++j) e.grid(j) = j;
    std::vector<std::array<double, 10>> xyz = {row(0, 10, 179), row(0, 10, -179), row(1, 10, -179), row(1, 10, 179)};
    ElemShares sh;
    meshgeom(e, 99, xyz, 0, sh);
    double arc = 10 * 2 * 0.017453292519943295;  // 2 degrees of arc, not 358
    EXPECT_NEAR(total(sh.b), arc * 1.0, 1e-9);
}

TEST(Meshgeom, AxisymmetricLinesTakeFrustumAndRingAreas)
{
    // Radius is x and axial position z of the vertex frame.
    Elem ring = element({{1, 0, 0}, {3, 0, 0}});
    ElemShares sh;
    meshgeom(ring.rec, 0, ring.xyz, 1, sh);
    EXPECT_NEAR(sh.b[0], 3 * M_PI, 1e-12);
    EXPECT_NEAR(sh.b[1], 5 * M_PI, 1e-12);
    EXPECT_NEAR(sh.a[0], 3 * M_PI, 1e-12);
    EXPECT_NEAR(sh.a[1] + sh.a[0], 8 * M_PI, 1e-12);

    // A frustum from (r, z) = (1, 0) to (2, 1) with its middle node: true area
    // pi (r1 + r2) slant.
    Elem fr = element({{1, 0, 0}, {2, 0, 1}, {1.5, 0, 0.5}});
    meshgeom(fr.rec, 0, fr.xyz, 1, sh);
    EXPECT_NEAR(total(sh.a), M_PI * 3 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(total(sh.b), M_PI * 3, 1e-12);
    EXPECT_EQ(sh.n[0], (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace marvex
