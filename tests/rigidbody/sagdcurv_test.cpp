// Conic sag derivatives: the twelve outputs against finite differences of the sag for a
// sphere, a paraboloid, a hyperboloid and an oblate ellipsoid, and the degenerate rules at
// a flat base, at the vertex and beyond the rim.
#include <gtest/gtest.h>

#include <cmath>

#include "curvfixture.hpp"
#include "rigidbody/sagdcurv.hpp"

namespace marvex::testing {
namespace {

// Takes the curvature instead of the radius so that the differences can step in c. It divides by
// c, so c must not be 0.
double sagc(double x, double y, double c, double k) { return conicsag(x, y, 1.0 / c, k); }

struct ConicCase {
    const char* name;
    double radius, k, x, y;
};

class SagDerivatives : public ::testing::TestWithParam<ConicCase> {};

TEST_P(SagDerivatives, MatchFiniteDifferencesOfTheSag)
{
    const ConicCase p = GetParam();
    const double c = 1.0 / p.radius, x = p.x, y = p.y, k = p.k;
    const SagDerivs d = sagdcurv(x, y, p.radius, k);
    // The curvature step is relative: for R = 50, c = 0.02 and hc = 2e-6. This keeps c ± hc on the
    // same side of 0, and fabs keeps the step positive for a negative radius.
    const double h = 1e-4, hc = 1e-4 * std::fabs(c);
    auto z = [&](double xx, double yy, double cc) { return sagc(xx, yy, cc, k); };
    const double r = std::hypot(x, y), cs = x / r, sn = y / r;
    // Moves along the ray through the point at fixed azimuth, which gives the radial derivatives.
    // The point must not be the vertex, where x / r is undefined.
    auto zr = [&](double rr, double cc) { return z(rr * cs, rr * sn, cc); };
    struct Want {
        const char* what;
        double got, want, tol;
    };
    // Tolerances follow the differencing: second differences divide the rounding error of z by h²
    // = 1e-8 or by the much smaller hc², so they are looser than the first differences, while z
    // itself is compared directly.
    const Want checks[] = {
        {"z", d.z, z(x, y, c), 1e-12},
        {"zr", d.zr, (zr(r + h, c) - zr(r - h, c)) / (2 * h), 1e-7},
        {"zrr", d.zrr, (zr(r + h, c) - 2 * zr(r, c) + zr(r - h, c)) / (h * h), 1e-4},
        {"zc", d.zc, (z(x, y, c + hc) - z(x, y, c - hc)) / (2 * hc), 1e-6},
        {"zcc", d.zcc, (z(x, y, c + hc) - 2 * z(x, y, c) + z(x, y, c - hc)) / (hc * hc), 1e-3},
        {"zxc", d.zxc, (z(x + h, y, c + hc) - z(x + h, y, c - hc) - z(x - h, y, c + hc) + z(x - h, y, c - hc)) / (4 * h * hc), 1e-4},
        {"zyc", d.zyc, (z(x, y + h, c + hc) - z(x, y + h, c - hc) - z(x, y - h, c + hc) + z(x, y - h, c - hc)) / (4 * h * hc), 1e-4},
        {"zx", d.zx, (z(x + h, y, c) - z(x - h, y, c)) / (2 * h), 1e-7},
        {"zy", d.zy, (z(x, y + h, c) - z(x, y - h, c)) / (2 * h), 1e-7},
        {"zxx", d.zxx, (z(x + h, y, c) - 2 * z(x, y, c) + z(x - h, y, c)) / (h * h), 1e-4},
        {"zyy", d.zyy, (z(x, y + h, c) - 2 * z(x, y, c) + z(x, y - h, c)) / (h * h), 1e-4},
        {"zxy", d.zxy, (z(x + h, y + h, c) - z(x + h, y - h, c) - z(x - h, y + h, c) + z(x - h, y - h, c)) / (4 * h * h), 1e-4},
    };
    for (const Want& w : checks) {
        // The tolerance is absolute for values up to 1 and relative above that, since derivatives
        // in c can be large; zc is about 12.6 for the first sphere.
        const double scale = std::max(1.0, std::fabs(w.want));
        EXPECT_NEAR(w.got, w.want, w.tol * scale) << p.name << " " << w.what;
    }
}

// The points lie inside the rim, where 1 − (1 + k)c²r² is positive. The oblate case comes closest:
// 1 − 1.6·3400/22500 = 0.76. Beyond the rim the differences would not match the rule tested
// further down.
INSTANTIATE_TEST_SUITE_P(Conics, SagDerivatives,
                         ::testing::Values(ConicCase{"sphere", 50.0, 0.0, 3.0, 4.0},
                                           ConicCase{"concave sphere", -120.0, 0.0, -20.0, 35.0},
                                           ConicCase{"parabola", 80.0, -1.0, 12.0, -30.0},
                                           ConicCase{"hyperbola", 200.0, -2.5, -40.0, -25.0},
                                           ConicCase{"oblate ellipse", 150.0, 0.6, 30.0, 50.0}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Test names may not contain blanks, so "concave sphere" becomes
                             // "concave_sphere".
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(SagDerivatives, SphereAtThreeFourGivesTheClosedForms)
{
    const SagDerivs d = sagdcurv(3.0, 4.0, 50.0, 0.0);
    // Here r = 5 and c·r = 0.1, so the root is √(1 − 0.01). The sag is c·r²/(1 + u) = 0.5/(1 + u),
    // about 0.2506.
    const double u = std::sqrt(0.99);
    EXPECT_NEAR(d.z, 0.5 / (1 + u), 1e-15);
    EXPECT_NEAR(d.zr, 0.1 / u, 1e-15);
    EXPECT_NEAR(d.zx, 0.6 * d.zr, 1e-15);
    EXPECT_NEAR(d.zy, 0.8 * d.zr, 1e-15);
    EXPECT_NEAR(d.zc, 25.0 / (u * (1 + u)), 1e-12);
    EXPECT_NEAR(d.zc, 12.5945, 1e-4);
}

TEST(SagDerivatives, ParaboloidHasConstantCurvature)
{
    const double c = 1.0 / 80.0, r = 13.0;
    const SagDerivs d = sagdcurv(5.0, 12.0, 80.0, -1.0);
    EXPECT_NEAR(d.z, c * r * r / 2, 1e-14);
    EXPECT_NEAR(d.zr, c * r, 1e-14);
    EXPECT_NEAR(d.zrr, c, 1e-15);
    EXPECT_NEAR(d.zc, r * r / 2, 1e-12);
    // With k = −1 the root is 1 at any radius, so z = c·r²/2 is linear in c and its second
    // derivative in c is exactly 0.
    EXPECT_EQ(d.zcc, 0.0);
}

void sagdcurv_expectallzero(const SagDerivs& d)
{
    for (double v : {d.z, d.zr, d.zrr, d.zc, d.zcc, d.zxc, d.zyc, d.zx, d.zy, d.zxx, d.zyy, d.zxy}) EXPECT_EQ(v, 0.0);
}

TEST(SagDerivatives, FlatBaseAndVertexGiveZeros)
{
    // A radius of 0 stands for a flat base and must not be inverted; 1e-21 is treated the same
    // way, as its curvature would be 1e21.
    sagdcurv_expectallzero(sagdcurv(3.0, 4.0, 0.0, 0.0));
    sagdcurv_expectallzero(sagdcurv(3.0, 4.0, 1e-21, 0.0));
    sagdcurv_expectallzero(sagdcurv(0.0, 0.0, 50.0, 0.0));
    sagdcurv_expectallzero(sagdcurv(1e-21, -1e-21, 50.0, -0.5));
    sagdcurv_expectallzero(sagdcurv(5e-11, 5e-11, 50.0, 0.0));  // x² + y² below 1e-20
}

TEST(SagDerivatives, PointAtTheThresholdRadiusIsTakenAsTheVertex)
{
    // No double squares to exactly 1e-20, but this pair's squares add up to it.
    const double x = 5.999999999997415e-11, y = 8.000000000001938e-11;
    // Whether the sum lands exactly on 1e-20 depends on how the platform rounds it, so the test is
    // skipped where it does not.
    if (x * x + y * y != 1e-20) GTEST_SKIP() << "the pair does not add up to 1e-20 here";
    const SagDerivs d = sagdcurv(x, y, 50.0, 0.0);
    // Equality falls on the other side of the cut-off from the points just above: the second
    // derivatives take the vertex curvature 1/50 instead of 0.
    EXPECT_EQ(d.zrr, 0.02);
    EXPECT_EQ(d.zxx, 0.02);
    EXPECT_EQ(d.zyy, 0.02);
    for (double v : {d.z, d.zr, d.zc, d.zcc, d.zxc, d.zyc, d.zx, d.zy, d.zxy}) EXPECT_EQ(v, 0.0);
}

TEST(SagDerivatives, BeyondTheRimTheRootIsTakenAsZero)
{
    const double x = 36.0, y = 48.0, r = 60.0, c = 1.0 / 50.0;  // r > R
    const SagDerivs d = sagdcurv(x, y, 50.0, 0.0);
    // Here 1 − c²r² = 1 − 1.44 is negative. With the root held at 0 the sag becomes c·r²/(1 + 0) =
    // 72, and its derivative in c is r² = 3600.
    EXPECT_NEAR(d.z, c * r * r, 1e-12);
    EXPECT_NEAR(d.zc, r * r, 1e-9);
    // Differentiating r² gives 2x = 72 and 2y = 96. Slopes such as c·r/u would divide by the zero
    // root, so they are expected to be 0.
    EXPECT_NEAR(d.zxc, 2 * r * 0.6, 1e-12);
    EXPECT_NEAR(d.zyc, 2 * r * 0.8, 1e-12);
    for (double v : {d.zr, d.zrr, d.zcc, d.zx, d.zy, d.zxx, d.zyy, d.zxy}) EXPECT_EQ(v, 0.0);
}

TEST(SagDerivatives, ReversingTheRadiusReversesSagAndSlopesButNotCurvatureDerivatives)
{
    const SagDerivs p = sagdcurv(7.0, -9.0, 90.0, -0.4), n = sagdcurv(7.0, -9.0, -90.0, -0.4);
    // The sag is odd in c, and so are its derivatives in x and y. One derivative in c makes it
    // even, which is why zc, zxc and zyc keep their sign below, and a second makes zcc odd again.
    for (auto [a, b] : {std::pair{p.z, n.z}, {p.zr, n.zr}, {p.zrr, n.zrr}, {p.zcc, n.zcc}, {p.zx, n.zx},
                        {p.zy, n.zy}, {p.zxx, n.zxx}, {p.zyy, n.zyy}, {p.zxy, n.zxy}})
        EXPECT_NEAR(a, -b, 1e-15 * std::max(1.0, std::fabs(a)));
    for (auto [a, b] : {std::pair{p.zc, n.zc}, {p.zxc, n.zxc}, {p.zyc, n.zyc}}) EXPECT_NEAR(a, b, 1e-12);
}

}  // namespace
}  // namespace marvex::testing
