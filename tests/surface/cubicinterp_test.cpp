// The plate cubics and the element polynomial matrix: reproduction of planes, the turned
// frame of a triangle whose system is singular, the singular reports.
#include <gtest/gtest.h>

#include <cmath>

#include "surface/cubicinterp.hpp"
#include "surface/shapefun.hpp"

namespace marvex {
namespace {

// Corner data of the plane w = c0 + c1 x + c2 y.
struct Corners {
    double xy[16] = {};
    double z[4], sy[4], sx[4];
};

Corners cubicinterp_plane(std::initializer_list<std::array<double, 2>> pts, double c0, double c1, double c2)
{
    Corners c;
    int k = 0;
    for (auto p : pts) {
        c.xy[k] = p[0];
        c.xy[8 + k] = p[1];
        c.z[k] = c0 + c1 * p[0] + c2 * p[1];
        c.sx[k] = c1;
        c.sy[k] = c2;
        ++k;
    }
    return c;
}

TEST(TriCubic, ReproducesPlanes)
{
    for (auto tri : {std::array<std::array<double, 2>, 3>{{{0, 0}, {2, 0.3}, {0.5, 1.7}}},
                     std::array<std::array<double, 2>, 3>{{{10, 5}, {11, 5}, {10, 6}}}}) {
        Corners c = cubicinterp_plane({tri[0], tri[1], tri[2]}, 0.4, -1.5, 2.5);
        CubicValue v;
        double px = (tri[0][0] + tri[1][0] + tri[2][0]) / 3, py = (tri[0][1] + tri[1][1] + tri[2][1]) / 3;
        ASSERT_EQ(tricubic(c.xy, px, py, c.z, c.sy, c.sx, v), 0);
        EXPECT_NEAR(v.w, 0.4 - 1.5 * px + 2.5 * py, 1e-9);
        EXPECT_NEAR(v.wx, -1.5, 1e-9);
        EXPECT_NEAR(v.wy, 2.5, 1e-9);
        EXPECT_NEAR(v.wxy, 0.0, 1e-9);
    }
}

TEST(TriCubic, SingularFrameIsTurnedAndSlopesComeBack)
{
    // A right triangle with its legs on the axes and equal sides is symmetric in x and y, the
    // symmetry the combined x^2 y + x y^2 term cannot separate: the system is singular in the
    // caller's frame and solved in the turned one.
    Corners c = cubicinterp_plane({{0, 0}, {1, 0}, {0, 1}}, 1.0, 0.7, -0.2);
    CubicValue v;
    ASSERT_EQ(tricubic(c.xy, 0.2, 0.3, c.z, c.sy, c.sx, v), 0);
    EXPECT_NEAR(v.w, 1.0 + 0.7 * 0.2 - 0.2 * 0.3, 1e-9);
    EXPECT_NEAR(v.wx, 0.7, 1e-9);
    EXPECT_NEAR(v.wy, -0.2, 1e-9);
}

TEST(TriCubic, DegenerateTriangleIsReported)
{
    Corners c = cubicinterp_plane({{0, 0}, {1, 1}, {2, 2}}, 1.0, 0.0, 0.0);
    CubicValue v;
    v.w = 99.0;
    EXPECT_EQ(tricubic(c.xy, 0.5, 0.5, c.z, c.sy, c.sx, v), 1);
    EXPECT_EQ(v.w, 99.0);
}

TEST(QuadCubic, ReproducesPlanesAndFlatData)
{
    Corners c = cubicinterp_plane({{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.1}}, -0.3, 0.25, 1.5);
    CubicValue v;
    ASSERT_EQ(quadcubic(c.xy, 0.4, 0.6, c.z, c.sy, c.sx, v), 0);
    EXPECT_NEAR(v.w, -0.3 + 0.25 * 0.4 + 1.5 * 0.6, 1e-9);
    EXPECT_NEAR(v.wx, 0.25, 1e-9);
    EXPECT_NEAR(v.wy, 1.5, 1e-9);
    EXPECT_NEAR(v.wxy, 0.0, 1e-9);
    Corners f = cubicinterp_plane({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3.0, 0.0, 0.0);
    ASSERT_EQ(quadcubic(f.xy, 0.5, 0.5, f.z, f.sy, f.sx, v), 0);
    EXPECT_NEAR(v.w, 3.0, 1e-12);
    EXPECT_NEAR(v.wx, 0.0, 1e-12);
}

TEST(QuadCubic, SingularSystemIsReportedNotUsed)
{
    Corners c = cubicinterp_plane({{0, 0}, {1, 0}, {1, 1}, {1, 1}}, 1.0, 1.0, 1.0);  // two corners coincide
    CubicValue v;
    v.w = 42.0;
    EXPECT_EQ(quadcubic(c.xy, 0.5, 0.2, c.z, c.sy, c.sx, v), 1);
    EXPECT_EQ(v.w, 42.0);
}

TEST(ShapeFun, TriangleWithMidpointMeansIsLinear)
{
    double xy[16] = {0, 2, 0.5, 0, 0, 0, 0, 0, 0, 0.2, 1.5, 0, 0, 0, 0, 0};
    double M[64];
    ASSERT_EQ(shapefun(3, xy, M), 0);
    double v[6] = {1.0, 4.0, -2.0};
    for (int e = 0; e < 3; ++e) v[3 + e] = 0.5 * (v[e] + v[(e + 1) % 3]);
    double a[6] = {};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) a[i] += M[i + 8 * j] * v[j];
    // The polynomial through the corner values and the edge means has no quadratic part.
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(a[i], 0.0, 1e-10);
    EXPECT_NEAR(a[0], 1.0, 1e-12);
}

TEST(ShapeFun, InverseAndSingularCases)
{
    double quad[16] = {0, 1, 1.1, -0.1, 0, 0, 0, 0, 0, 0, 0.9, 1.0, 0, 0, 0, 0};
    double M[64];
    ASSERT_EQ(shapefun(4, quad, M), 0);
    // B M = I for the eight nodes (corners, then edge midpoints).
    double x[8], y[8];
    for (int k = 0; k < 4; ++k) x[k] = quad[k], y[k] = quad[8 + k];
    for (int e = 0; e < 4; ++e) x[4 + e] = 0.5 * (x[e] + x[(e + 1) % 4]), y[4 + e] = 0.5 * (y[e] + y[(e + 1) % 4]);
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 8; ++c) {
            double t[8] = {1, x[k], y[k], x[k] * y[k], x[k] * x[k], y[k] * y[k], x[k] * x[k] * y[k], x[k] * y[k] * y[k]};
            double s = 0;
            for (int i = 0; i < 8; ++i) s += t[i] * M[i + 8 * c];
            EXPECT_NEAR(s, k == c ? 1.0 : 0.0, 1e-10);
        }
    double line[16] = {0, 1, 2, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(shapefun(3, line, M), 1);
    EXPECT_EQ(shapefun(5, quad, M), 1);
}

}  // namespace
}  // namespace marvex
