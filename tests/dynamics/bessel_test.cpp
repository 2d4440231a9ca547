// Bessel functions of the first kind: the listed values, the symmetry for negative arguments,
// the values at 0, and the values at the argument 8 and at an argument equal to the order
// against the integral representation J_n(x) = (1/pi) integral_0^pi cos(n t - x sin t) dt.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dynamics/bessel.hpp"

namespace marvex {
namespace {

double bessel_integral(int n, double x)
{
    const int steps = 4000;  // Simpson on a periodic-smooth integrand: far below 1e-12
    const double h = std::numbers::pi / steps;
    double s = 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double t = i * h;
        const double w = i == 0 || i == steps ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        s += w * std::cos(n * t - x * std::sin(t));
    }
    return s * h / 3.0 / std::numbers::pi;
}

TEST(Bessel, ListedValues)
{
    struct Case {
        int n;
        double x, j;
    } cases[] = {
        {0, 1.0, 0.7651977},  {0, 5.0, -0.1775968}, {0, 10.0, -0.2459358}, {1, 1.0, 0.4400506},
        {1, 10.0, 0.0434727}, {2, 1.0, 0.1149035},  {2, 5.0, 0.0465651},   {4, 10.0, -0.2196027},
        {6, 3.0, 0.0113939},  {10, 1.0, 2.630615e-10}, {10, 12.0, 0.3004760},
    };
    for (const Case& c : cases) {
        const double v = c.n == 0 ? bessj0(c.x) : c.n == 1 ? bessj1(c.x) : bessj(c.n, c.x);
        EXPECT_NEAR(v, c.j, 1e-7) << "J" << c.n << "(" << c.x << ")";
    }
}

TEST(Bessel, NegativeArgumentAndZero)
{
    for (int n = 0; n <= 7; ++n)
        for (double x : {0.5, 3.0, 8.0, 17.5}) {
            const double sign = n % 2 == 0 ? 1.0 : -1.0;
            EXPECT_DOUBLE_EQ(bessj(n, -x), sign * bessj(n, x)) << n << " " << x;
        }
    EXPECT_DOUBLE_EQ(bessj1(-2.0), -bessj1(2.0));
    EXPECT_DOUBLE_EQ(bessj0(-2.0), bessj0(2.0));
    EXPECT_EQ(bessj0(0.0), 1.0);
    EXPECT_EQ(bessj1(0.0), 0.0);
    for (int n = 2; n <= 12; ++n) EXPECT_EQ(bessj(n, 0.0), 0.0) << n;
}

TEST(Bessel, ArgumentEightAndArgumentEqualToOrder)
{
    struct Case {
        int n;
        double x;
    } cases[] = {{0, 8.0}, {1, 8.0}, {2, 8.0}, {0, 7.999}, {2, 2.0}, {4, 4.0}, {6, 6.0}, {10, 10.0}, {3, 3.0}};
    for (const Case& c : cases) EXPECT_NEAR(bessj(c.n, c.x), bessel_integral(c.n, c.x), 1e-12) << c.n << " " << c.x;
}

}  // namespace
}  // namespace marvex
