// Element fits: the coefficient matrix that solidfitbuild keeps is the inverse of the
// element's basis matrix as the scaled solver gives it, column by column, to the bit, and
// the weights of solidfiteval are the basis terms summed against it in term order. Shapes
// with several pivot orders are covered: distorted 8- and 20-node hexahedra, a hexahedron
// far from the origin and a 10-node tetrahedron.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/linsolve.hpp"
#include "solids/solidfit.hpp"

namespace marvex {
namespace {

// The 20 terms of the hexahedron basis (the tetrahedron takes its own 10) at p.
std::vector<double> solidfittest_terms(int nt, const Vec3& p)
{
    const double x = p[0], y = p[1], z = p[2];
    if (nt == 10) return {1, x, y, z, x * x, y * y, z * z, x * y, y * z, x * z};
    return {1,         x,         y,         z,         x * y,         y * z,         x * z,
            x * y * z, x * x,     y * y,     z * z,     x * x * y,     x * x * z,     x * y * y,
            y * y * z, x * z * z, y * z * z, x * x * y * z, x * y * y * z, x * y * z * z};
}

bool solidfittest_same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct SolidFitCase {
    const char* name;
    int nn;
    std::vector<Vec3> nodes;
};

std::vector<SolidFitCase> solidfittest_cases()
{
    const std::vector<Vec3> box{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0.4}, {1, 0, 0.4}, {1, 1, 0.4}, {0, 1, 0.4}};
    std::vector<SolidFitCase> cases;
    // A sheared and tapered brick.
    std::vector<Vec3> hex;
    for (const Vec3& c : box) hex.push_back({c[0] * (1.0 - 0.1 * c[2]) + 0.3 * c[2], c[1] + 0.07 * c[0], c[2] * (1.0 + 0.2 * c[0])});
    cases.push_back({"sheared 8-node", 8, hex});
    // The same brick far from the origin, in millimetres.
    std::vector<Vec3> far;
    for (const Vec3& c : hex) far.push_back({c[0] * 3.0 + 1234.5, c[1] * 3.0 - 987.25, c[2] * 3.0 + 42.0});
    cases.push_back({"far 8-node", 8, far});
    // A 20-node hexahedron with curved edges.
    std::vector<Vec3> h20 = hex;
    for (const auto& e : kHexEdges) {
        const Vec3& a = hex[static_cast<std::size_t>(e[0] - 1)];
        const Vec3& b = hex[static_cast<std::size_t>(e[1] - 1)];
        h20.push_back({0.5 * (a[0] + b[0]) + 0.02 * a[2], 0.5 * (a[1] + b[1]) - 0.03 * b[0], 0.5 * (a[2] + b[2]) + 0.01});
    }
    cases.push_back({"curved 20-node", 20, h20});
    // A 10-node tetrahedron with one bowed edge.
    std::vector<Vec3> t10{{0, 0, 0}, {2, 0.1, 0}, {0.2, 1.5, 0}, {0.3, 0.2, 1.2}};
    const int tedges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    for (const auto& e : tedges) {
        const Vec3& a = t10[static_cast<std::size_t>(e[0])];
        const Vec3& b = t10[static_cast<std::size_t>(e[1])];
        t10.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]) + 0.05, 0.5 * (a[2] + b[2])});
    }
    cases.push_back({"10-node", 10, t10});
    return cases;
}

TEST(SolidFit, KeptInverseIsTheScaledSolversColumnByColumn)
{
    for (const SolidFitCase& c : solidfittest_cases()) {
        SCOPED_TRACE(c.name);
        SolidFit f;
        solidfitbuild(c.nn, c.nodes.data(), f);
        ASSERT_EQ(f.status, 0);
        // The fit's points relative to node 1; an 8-node element adds its edge midpoints.
        std::vector<Vec3> pts;
        for (const Vec3& p : c.nodes) pts.push_back({p[0] - c.nodes[0][0], p[1] - c.nodes[0][1], p[2] - c.nodes[0][2]});
        if (c.nn == 8)
            for (const auto& e : kHexEdges) {
                const Vec3& a = pts[static_cast<std::size_t>(e[0] - 1)];
                const Vec3& b = pts[static_cast<std::size_t>(e[1] - 1)];
                pts.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])});
            }
        const int n = static_cast<int>(pts.size());
        ASSERT_EQ(f.terms, n);
        std::vector<double> v(400, 0.0), x(400, 0.0);
        for (int i = 0; i < n; ++i) {
            const std::vector<double> t = solidfittest_terms(n, pts[static_cast<std::size_t>(i)]);
            for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(i + 20 * k)] = t[static_cast<std::size_t>(k)];
        }
        for (int j = 0; j < n; ++j) x[static_cast<std::size_t>(j + 20 * j)] = 1.0;
        int ierr = 0, indx[20];
        double vv[20];
        solvescaled(v.data(), n, 20, x.data(), n, 20, ierr, indx, vv);
        ASSERT_EQ(ierr, 0);
        for (int k = 0; k < 20; ++k)
            for (int j = 0; j < 20; ++j) {
                const double want = k < n && j < n ? x[static_cast<std::size_t>(k + 20 * j)] : 0.0;
                ASSERT_TRUE(solidfittest_same(f.x[static_cast<std::size_t>(20 * k + j)], want)) << "X(" << k << "," << j << ")";
            }

        // Weights and gradients at an inner point: the terms against X in term order.
        const Vec3 p{c.nodes[0][0] + 0.31 * (c.nodes[1][0] - c.nodes[0][0]) + 0.05, c.nodes[0][1] + 0.12,
                     c.nodes[0][2] + 0.07};
        SolidWeights w;
        solidfiteval(f, p, w);
        const Vec3 q{p[0] - c.nodes[0][0], p[1] - c.nodes[0][1], p[2] - c.nodes[0][2]};
        const std::vector<double> t = solidfittest_terms(n, q);
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) s += t[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(k + 20 * j)];
            EXPECT_TRUE(solidfittest_same(w.w[static_cast<std::size_t>(j)], s)) << "w" << j;
        }
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += w.w[static_cast<std::size_t>(j)];
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
}

}  // namespace
}  // namespace marvex
