// The product Legendre term with slope, the Zernike term numbering conventions and the
// stable Zernike radial recurrence.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "poly/legxy.hpp"
#include "poly/polyname.hpp"
#include "poly/zernrecur.hpp"
#include "poly/zrnindex.hpp"

namespace marvex {
namespace {

TEST(Legxy, ValuesAndSlopes)
{
    // The angle th is the slope direction in degrees: 0 takes the slope along u, 90 along v. For n
    // = m = 1 at (0.5, 0.5) and 90 degrees the value is 0.5 * 0.5 = 0.25 and the slope is d(uv)/dv
    // = u = 0.5.
    struct Case {
        int flag, n, m;
        double u, v, th, value, slope;
    };
    // In the (2, 0) rows flag 1 multiplies value and slope alike by sqrt(2n + 1) = sqrt(5).
    // Without it P2(0.5) = (3 * 0.25 - 1)/2 = -0.125, with slope 3u = 1.5.
    const double s5 = std::sqrt(5.0);
    const Case cases[] = {
        {0, 0, 0, 0.3, -0.2, 10.0, 1.0, 0.0},
        {1, 0, 0, 0.3, -0.2, 10.0, 1.0, 0.0},
        {0, 2, 0, 0.5, 0.0, 0.0, -0.125, 1.5},
        {1, 2, 0, 0.5, 0.0, 0.0, -0.125 * s5, 1.5 * s5},
        {0, 1, 1, 0.5, 0.5, 90.0, 0.25, 0.5},
        {0, -1, 2, 0.5, 0.5, 0.0, 0.0, 0.0},
        {1, 3, -1, 0.5, 0.5, 0.0, 0.0, 0.0},
        // negative coordinates keep every slope term: P3'(-0.5) = (15 u^2 - 3)/2 = 0.375
        {0, 3, 0, -0.5, 0.0, 0.0, 0.4375, 0.375},
        {0, 3, 0, -1e-7, 0.0, 0.0, 1.5e-7, -1.5},
    };
    for (const Case& c : cases) {
        // Both outputs start at 9, which no row expects, so a call that returned early on a
        // negative order without writing its zeros would fail.
        double value = 9.0, slope = 9.0;
        legxy(c.flag, c.n, c.m, c.u, c.v, c.th, value, slope);
        EXPECT_NEAR(value, c.value, 1e-12) << c.n << "," << c.m;
        EXPECT_NEAR(slope, c.slope, 1e-12) << c.n << "," << c.m;
    }
    // high orders stay finite and bounded by 1 on [-1, 1] (no 2^n overflow)
    double value = 0.0, slope = 0.0;
    // A Legendre polynomial stays within [-1, 1] on that interval, and so does a product of two,
    // which gives a bound to test without a reference value.
    legxy(0, 60, 40, 0.731, -0.42, 0.0, value, slope);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_LE(std::abs(value), 1.0);
}

TEST(Zrnindex, FringeAndExtendedFringe)
{
    // The arguments are n, m, the part (0 cosine, 1 sine), the order and the convention. The order
    // is 0 here and (12, 0) is still found, so it does not limit the Fringe numberings.
    EXPECT_EQ(zrnnumber(12, 0, 0, 0, ZrnNumbering::Fringe), 37);
    EXPECT_EQ(zrnnumber(10, 0, 0, 0, ZrnNumbering::Fringe), 36);
    // Zero means the convention has no such term: an n, m pair outside the table, a sine part with
    // m = 0, or a part other than 0 and 1.
    EXPECT_EQ(zrnnumber(6, 6, 0, 0, ZrnNumbering::Fringe), 0);
    EXPECT_EQ(zrnnumber(7, 5, 1, 0, ZrnNumbering::Fringe), 0);
    EXPECT_EQ(zrnnumber(4, 0, 1, 0, ZrnNumbering::Fringe), 0);
    EXPECT_EQ(zrnnumber(3, 1, 2, 0, ZrnNumbering::Fringe), 0);
    // the whole Fringe table, number by number
    const int fr[37][3] = {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {2, 2, 1}, {3, 1, 0},
                           {3, 1, 1}, {4, 0, 0}, {3, 3, 0}, {3, 3, 1}, {4, 2, 0}, {4, 2, 1}, {5, 1, 0},
                           {5, 1, 1}, {6, 0, 0}, {4, 4, 0}, {4, 4, 1}, {5, 3, 0}, {5, 3, 1}, {6, 2, 0},
                           {6, 2, 1}, {7, 1, 0}, {7, 1, 1}, {8, 0, 0}, {5, 5, 0}, {5, 5, 1}, {6, 4, 0},
                           {6, 4, 1}, {7, 3, 0}, {7, 3, 1}, {8, 2, 0}, {8, 2, 1}, {9, 1, 0}, {9, 1, 1},
                           {10, 0, 0}, {12, 0, 0}};
    // Terms are grouped by n + m, with m falling inside a group and cosine before sine. The group
    // n + m = 2k ends with its m = 0 term at (k + 1)^2, so (10, 0) is 36; (12, 0) then follows
    // directly as 37.
    for (int i = 0; i < 37; ++i) EXPECT_EQ(zrnnumber(fr[i][0], fr[i][1], fr[i][2], 0, ZrnNumbering::Fringe), i + 1);
    // Here the group n + m = 12 is numbered in full, so (6, 6) takes 37 and (12, 0) moves to 7^2 =
    // 49. After (14, 0) at 8^2 = 64 come the m = 0 terms of even n from 16 to 30, as 65 to 72.
    EXPECT_EQ(zrnnumber(6, 6, 0, 0, ZrnNumbering::ExtFringe), 37);
    EXPECT_EQ(zrnnumber(6, 6, 1, 0, ZrnNumbering::ExtFringe), 38);
    EXPECT_EQ(zrnnumber(12, 0, 0, 0, ZrnNumbering::ExtFringe), 49);
    EXPECT_EQ(zrnnumber(7, 7, 0, 0, ZrnNumbering::ExtFringe), 50);
    EXPECT_EQ(zrnnumber(14, 0, 0, 0, ZrnNumbering::ExtFringe), 64);
    EXPECT_EQ(zrnnumber(16, 0, 0, 0, ZrnNumbering::ExtFringe), 65);
    EXPECT_EQ(zrnnumber(30, 0, 0, 0, ZrnNumbering::ExtFringe), 72);
    EXPECT_EQ(zrnnumber(32, 0, 0, 0, ZrnNumbering::ExtFringe), 0);
    EXPECT_EQ(zrnnumber(1, 1, 1, 0, ZrnNumbering::ExtFringe), 3);
}

TEST(Zrnindex, NollAndStandard)
{
    // For m > 0 Noll gives cosine parts even numbers and sine parts odd ones, so which part comes
    // first varies: sine at (2, 2), cosine at (4, 2).
    EXPECT_EQ(zrnnumber(2, 0, 0, 4, ZrnNumbering::Noll), 4);
    EXPECT_EQ(zrnnumber(2, 2, 1, 4, ZrnNumbering::Noll), 5);
    EXPECT_EQ(zrnnumber(2, 2, 0, 4, ZrnNumbering::Noll), 6);
    EXPECT_EQ(zrnnumber(3, 1, 1, 4, ZrnNumbering::Noll), 7);
    EXPECT_EQ(zrnnumber(3, 1, 0, 4, ZrnNumbering::Noll), 8);
    EXPECT_EQ(zrnnumber(4, 0, 0, 4, ZrnNumbering::Noll), 11);
    EXPECT_EQ(zrnnumber(4, 2, 0, 4, ZrnNumbering::Noll), 12);
    EXPECT_EQ(zrnnumber(4, 2, 1, 4, ZrnNumbering::Noll), 13);
    EXPECT_EQ(zrnnumber(4, 4, 1, 4, ZrnNumbering::Noll), 15);
    EXPECT_EQ(zrnnumber(6, 0, 0, 6, ZrnNumbering::Noll), 22);
    EXPECT_EQ(zrnnumber(6, 2, 1, 6, ZrnNumbering::Noll), 23);
    // A miss returns the number of terms up to the order, (4 + 1)(4 + 2)/2 = 15, which the sine
    // part of (4, 4) also has, so the number alone does not tell a caller that the term was
    // missed.
    EXPECT_EQ(zrnnumber(5, 1, 0, 4, ZrnNumbering::Noll), 15);  // above the order: not found
    const int st[15][3] = {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 2, 0}, {2, 0, 0}, {2, 2, 1}, {3, 3, 0}, {3, 1, 0},
                           {3, 1, 1}, {3, 3, 1}, {4, 4, 0}, {4, 2, 0}, {4, 0, 0}, {4, 2, 1}, {4, 4, 1}};
    // Within one n the standard order runs through the cosines by falling m, then the sines by
    // rising m, with m = 0 in the middle for even n.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(zrnnumber(st[i][0], st[i][1], st[i][2], 4, ZrnNumbering::Standard), i + 1);
    EXPECT_EQ(zrnnumber(6, 6, 1, 6, ZrnNumbering::Standard), 28);
    // No term has n - m odd, so this is a miss too and gives 7 * 8/2 = 28 for order 6. Order -1
    // holds no terms, hence the zeros below.
    EXPECT_EQ(zrnnumber(3, 2, 0, 6, ZrnNumbering::Standard), 28);
    EXPECT_EQ(zrnnumber(0, 0, 0, -1, ZrnNumbering::Standard), 0);
    EXPECT_EQ(zrnnumber(0, 0, 0, -1, ZrnNumbering::Noll), 0);
    // every (n, m, part) up to order 10 gets a distinct number under Noll and standard
    for (ZrnNumbering code : {ZrnNumbering::Standard, ZrnNumbering::Noll}) {
        // Orders 0 to 10 hold 11 * 12/2 = 66 terms; slot 0 would collect any term left without a
        // number.
        std::vector<int> seen(67, 0);
        for (int n = 0; n <= 10; ++n)
            for (int m = n % 2; m <= n; m += 2)
                for (int part = 0; part <= (m > 0 ? 1 : 0); ++part) ++seen[static_cast<std::size_t>(zrnnumber(n, m, part, 10, code))];
        for (int j = 1; j <= 66; ++j) EXPECT_EQ(seen[static_cast<std::size_t>(j)], 1) << "code " << codeof(code) << " number " << j;
    }
}

// R_n^m by its power sum in long double, the comparison at moderate orders.
long double powersum(int n, int m, long double rho)
{
    // tgamma(k + 1) is k!, so for n = 2, m = 0 the two steps add 2 rho^2 and -1. n and m must have
    // the same parity for the halves to be whole.
    long double sum = 0.0L;
    for (int s = 0; s <= (n - m) / 2; ++s) {
        long double c = std::tgamma(static_cast<long double>(n - s + 1)) /
                        (std::tgamma(static_cast<long double>(s + 1)) * std::tgamma(static_cast<long double>((n + m) / 2 - s + 1)) *
                         std::tgamma(static_cast<long double>((n - m) / 2 - s + 1)));
        // The exponent falls to m at the last step. With m = 0 and rho = 0 that is pow(0, 0) = 1,
        // which keeps the value at the centre.
        sum += (s % 2 ? -c : c) * std::pow(rho, static_cast<long double>(n - 2 * s));
    }
    return sum;
}

TEST(ZernRecurrence, MatchesTheSumAndStaysAccurateAtHighOrder)
{
    // (the power sum itself, even in long double, drifts by 1e-12 from order 20 on)
    for (int n = 0; n <= 18; ++n)
        for (int m = n % 2; m <= n; m += 2)
            for (double rho : {0.0, 0.13, 0.5, 0.77, 0.999, 1.0}) {
                Deriv1 r = zernradrec(0, n, m, rho);
                EXPECT_NEAR(r.v, static_cast<double>(powersum(n, m, rho)), 1e-12) << n << "," << m << " at " << rho;
            }
    // R_n^m(1) = 1 for every order, and |R| <= 1 on the disc, far beyond the power sum's reach
    for (int n = 30; n <= 60; n += 2) {
        EXPECT_NEAR(zernradrec(0, n, 0, 1.0).v, 1.0, 1e-12) << n;
        EXPECT_NEAR(zernradrec(0, n, 4, 1.0).v, 1.0, 1e-12) << n;
        // |R| reaches 1 at the centre, so the bound needs a margin for rounding.
        for (double rho = 0.0; rho <= 1.0; rho += 0.01) EXPECT_LE(std::abs(zernradrec(0, n, 0, rho).v), 1.0 + 1e-12);
    }
    // R_n^0(0) = (-1)^(n/2)
    EXPECT_NEAR(zernradrec(0, 40, 0, 0.0).v, 1.0, 1e-12);
    EXPECT_NEAR(zernradrec(0, 42, 0, 0.0).v, -1.0, 1e-12);
    // derivative against a central difference; RMS scaling
    Deriv1 r = zernradrec(1, 8, 2, 0.6);
    double h = 1e-6;
    // Both sides use flag 1, so the derivative has to carry the same scaling as the value.
    double fd = (zernradrec(1, 8, 2, 0.6 + h).v - zernradrec(1, 8, 2, 0.6 - h).v) / (2 * h);
    EXPECT_NEAR(r.d, fd, 1e-6);
    // The RMS factor for m > 0 is sqrt(2(n + 1)), here sqrt(18).
    EXPECT_NEAR(r.v, static_cast<double>(powersum(8, 2, 0.6L)) * std::sqrt(18.0), 1e-12);
    // With n - m odd there is no polynomial, and the result is an exact zero.
    EXPECT_EQ(zernradrec(0, 5, 2, 0.5).v, 0.0);
}

TEST(PolyName, SevenCharacterNames)
{
    // The same string goes through every call, because a code without a name must return false and
    // leave the previous name in place; each failing call is checked against the last successful
    // one.
    std::string name = "KEEP   ";
    EXPECT_TRUE(polyname7(33, name));
    EXPECT_EQ(name, "ASPHE1 ");
    EXPECT_TRUE(polyname7(151, name));
    EXPECT_EQ(name, "GRLEG1 ");
    EXPECT_FALSE(polyname7(18, name));
    EXPECT_EQ(name, "GRLEG1 ");
    EXPECT_TRUE(polyname7(0, name));
    EXPECT_EQ(name, "NONE   ");
    EXPECT_FALSE(polyname7(-1, name));
    EXPECT_EQ(name, "NONE   ");
}

}  // namespace
}  // namespace marvex
