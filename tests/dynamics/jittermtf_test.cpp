// Image-motion MTF values: the Gaussian of random jitter with its floor, and the exposure
// average of a sinusoidal motion against a quadrature of cos(x sin t) in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dynamics/bessel.hpp"
#include "dynamics/jittermtf.hpp"

namespace marvex {
namespace {

// (1/phi) integral_0^phi cos(x sin t) dt, phi = pi p, by Simpson on a fine grid.
double jitter_exposureavg(double x, double p, int steps = 200000)
{
    const double phi = std::numbers::pi * p;
    const double h = phi / steps;
    double s = 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double w = i == 0 || i == steps ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        s += w * std::cos(x * std::sin(i * h));
    }
    return std::fabs(s * h / 3.0 / phi);
}

TEST(JitterMtf, GaussianAndItsFloor)
{
    for (double nu : {0.0, 0.5, 3.0, 40.0})
        for (double s : {0.0, 1e-3, 0.02}) {
            const double want = std::exp(-2.0 * std::numbers::pi * std::numbers::pi * s * s * nu * nu);
            EXPECT_NEAR(gaussjittermtf(nu, s), want, 1e-14 * want) << nu << " " << s;
        }
    // exp(-46) = 1.05e-20 stays, exp(-46.06) = 9.97e-21 is below the floor.
    const double k = 2.0 * std::numbers::pi * std::numbers::pi;
    EXPECT_GT(gaussjittermtf(1.0, std::sqrt(46.0 / k)), kJitterMtfFloor);
    EXPECT_EQ(gaussjittermtf(1.0, std::sqrt(46.06 / k)), 0.0);
    EXPECT_EQ(gaussjittermtf(100.0, 1.0), 0.0);
}

TEST(JitterMtf, LongExposureIsJ0)
{
    for (double x : {0.0, 1.0, 2.404825557695773, 5.0, 20.0, 3000.0})
        EXPECT_DOUBLE_EQ(harmjittermtf(x, 0.3, false), std::fabs(bessj0(x))) << x;
}

TEST(JitterMtf, ExposureAverage)
{
    struct Case {
        double x, p;
    } cases[] = {
        {20.0, 0.01}, {10.0, 0.01}, {2.0, 0.3}, {6.0, 0.25}, {50.0, 0.002}, {1.0, 4.9}, {-7.0, 0.13}, {3.0, -0.2},
        {900.0, 0.0003}, {1500.0, 0.0002}, {1500.0, 0.37}, {5000.0, 2.3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(harmjittermtf(c.x, c.p, true), jitter_exposureavg(std::fabs(c.x), std::fabs(c.p)), 2e-7)
            << c.x << " " << c.p;
    // The short exposure keeps most of the contrast that |J0| would lose.
    EXPECT_NEAR(harmjittermtf(20.0, 0.01, true), 0.9355, 5e-5);
    EXPECT_NEAR(harmjittermtf(10.0, 0.01, true), 0.984, 5e-4);
}

TEST(JitterMtf, WholeAndHalfCyclesGiveJ0)
{
    for (double p : {0.5, 1.0, 1.5, 3.0, 5.0})
        for (double x : {0.7, 4.0, 15.0}) EXPECT_NEAR(harmjittermtf(x, p, true), std::fabs(bessj0(x)), 1e-7) << p << " " << x;
}

TEST(JitterMtf, NoMotionWithinTheExposure)
{
    for (double x : {0.0, 3.0, 20.0, 2000.0}) EXPECT_EQ(harmjittermtf(x, 0.0, true), 1.0) << x;
    for (double p : {0.0, 0.01, 2.0}) EXPECT_EQ(harmjittermtf(0.0, p, true), 1.0) << p;
    EXPECT_EQ(harmjittermtf(0.0, 1.0, false), 1.0);
}

TEST(JitterMtf, SweepTooLongForPanelsIsJ0)
{
    EXPECT_DOUBLE_EQ(exposureavgmtf(1.0e7, 3.0), std::fabs(bessj0(1.0e7)));
    EXPECT_LT(exposureavgmtf(1.0e7, 3.0), 1e-3);
}

}  // namespace
}  // namespace marvex
