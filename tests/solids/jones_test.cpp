// Jones calculus: the retarders of the analysis' edge cases, random products of steps
// against an independent polar decomposition by singular values, and the Jones file lines.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <numbers>
#include <random>

#include "solids/jones.hpp"

namespace marvex {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// One step whose phases differ by dphi degrees (phi2 = 0), with lambda = ds = 1.
JonesMat jonestest_step(double theta_deg, double dphi_deg)
{
    JonesMat j = kJonesIdentity;
    double p1 = 0.0, p2 = 0.0;
    jonesstep(theta_deg * kDeg, dphi_deg / 360.0, 0.0, 1.0, 1.0, j, p1, p2);
    return j;
}

TEST(Jones, AnalysisOfRetarderEdgeCases)
{
    const std::complex<double> one(1.0, 0.0);
    struct Case {
        const char* what;
        JonesMat j;
        double delta, cao, elp;
    };
    const Case cases[] = {
        {"identity", kJonesIdentity, 0, 0, 0},
        {"theta 0, +60", jonestest_step(0, 60), 60, -90, 0},
        {"theta 0, -60", jonestest_step(0, -60), 60, 0, 0},
        {"theta 45", jonestest_step(45, 60), 60, -45, 0},
        {"theta 30", jonestest_step(30, 40), 40, -60, 0},
        {"half wave swap", JonesMat{std::complex<double>(), one, one, std::complex<double>()}, 180, -45, 0},
        {"200 degrees", jonestest_step(0, 200), 160, 0, 0},
        {"zero matrix", JonesMat{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const JonesAnalysis a = jonesanalysis(c.j);
        EXPECT_NEAR(a.delta, c.delta, 1e-9) << c.what;
        EXPECT_NEAR(a.cao, c.cao, 1e-9) << c.what;
        EXPECT_NEAR(a.elp, c.elp, 1e-12) << c.what;
    }
    // The step with theta 0 is diag(e1, e2).
    const JonesMat d = jonestest_step(0, 60);
    EXPECT_NEAR(std::arg(d[0]), 60 * kDeg, 1e-14);
    EXPECT_EQ(d[1], std::complex<double>(0.0, 0.0));
    EXPECT_NEAR(std::abs(d[3] - 1.0), 0.0, 1e-15);
}

TEST(Jones, RandomProductsAgreeWithSingularValuePolarDecomposition)
{
    std::mt19937_64 rng(631);
    std::uniform_real_distribution<double> ang(-90.0, 90.0), ph(-40.0, 40.0);
    for (int trial = 0; trial < 50; ++trial) {
        JonesMat j = kJonesIdentity;
        for (int k = 0; k < 6; ++k) {
            double p1 = 0.0, p2 = 0.0;
            jonesstep(ang(rng) * kDeg, ph(rng) / 360.0, ph(rng) / 360.0, 1.0, 1.0, j, p1, p2);
        }
        // A partial polariser in front makes the matrix non-unitary.
        const double att = 0.3 + 0.7 * (trial % 3) / 2.0;
        j[2] *= att;
        j[3] *= att;
        const JonesAnalysis a = jonesanalysis(j);

        Eigen::Matrix2cd m;
        m << j[0], j[1], j[2], j[3];
        Eigen::JacobiSVD<Eigen::Matrix2cd> svd(m, Eigen::ComputeFullU | Eigen::ComputeFullV);
        Eigen::Matrix2cd u = svd.matrixU() * svd.matrixV().adjoint();
        // Remove the common phase: u / sqrt(det u), the sign that makes the trace's real part
        // non-negative; then u = cos(d/2) I + i sin(d/2) (nx s3 + ny s1 + nz i s2).
        std::complex<double> ph2 = std::sqrt(u.determinant());
        u /= ph2;
        if ((u(0, 0) + u(1, 1)).real() < 0.0) u = -u;
        const double half = std::acos(std::clamp((u(0, 0) + u(1, 1)).real() / 2.0, -1.0, 1.0));
        EXPECT_NEAR(a.delta, 2.0 * half / kDeg, 1e-7) << trial;
        const double nx = (u(0, 0) - u(1, 1)).imag(), ny = (u(0, 1) + u(1, 0)).imag();
        if (std::hypot(nx, ny) > 1e-6) {
            // The axis of larger phase at atan2(ny, nx) / 2 from x_r; CAO counts it from y_r.
            double want = std::atan2(ny, nx) / 2.0 / kDeg - 90.0;
            double diff = std::remainder(a.cao - want, 180.0);
            EXPECT_NEAR(diff, 0.0, 1e-6) << trial;
        }
        EXPECT_GE(a.cao, -90.001);
        EXPECT_LT(a.cao, 89.999);
        EXPECT_LE(std::abs(a.elp), 1.0);
    }
}

TEST(Jones, FileLineHoldsTwentyCasesAtMost)
{
    std::vector<JonesMat> cases(25, kJonesIdentity);
    cases[1] = jonestest_step(0, 60);
    const std::string l = jonesline(12, 3456, {1.0, -2.0, 0.0}, {1.0, -2.0, 5.0e-130}, cases);
    EXPECT_EQ(l.substr(0, 18), "      12,    3456,");
    EXPECT_EQ(l.substr(18, 14), " 0.100000E+01,");
    // Lens, grid, six coordinates, then 20 cases of 8 + 1 + 8 x 14 characters.
    EXPECT_EQ(l.size(), 18u + 6u * 14u + 20u * (9u + 8u * 14u));
    EXPECT_EQ(l.back(), ',');
    EXPECT_NE(l.find(" 0.50000E-129,"), std::string::npos);  // the exponent letter is kept
    EXPECT_NE(l.find("      20,"), std::string::npos);
    EXPECT_EQ(l.find("      21,"), std::string::npos);
    const std::string none = jonesline(1, 2, {0, 0, 0}, {0, 0, 0}, {});
    EXPECT_EQ(none.size(), 18u + 6u * 14u);
}

}  // namespace
}  // namespace marvex
