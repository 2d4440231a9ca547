// The fitted polynomial of a case evaluated at a point in six-component form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/polybasis.hpp"
#include "records/polytype.hpp"
#include "surface/polypoint.hpp"

namespace marvex {
namespace {

TEST(PolyPoint, EqualsTheDirectSumOfTerms)
{
    std::vector<TermRow> terms = {{1, 0, 0, 1, 1, 0}, {2, 1, 1, 1, 1, 1}, {3, 2, 0, 1, 1, 0},
                                  {4, 3, 1, 1, 1, 1}, {5, 4, 0, 1, 0, 0}};
    // Coefficients are stored in pairs: term i takes coef[2 * i] and coef[2 * i + 1], so the
    // fourth term (i = 3) uses -0.05 and 0.07.
    std::vector<double> coef = {0.1, 0.0, 0.5, -0.3, 0.2, 0.0, -0.05, 0.07, 9.0, 0.0};
    PolyFitAt fit{polytype::ZRN, 5, 12.0, 0.0, terms, coef};
    const double lambda = 0.6328;
    // The origin is included because r is 0 there and the polar angle is undefined.
    for (auto [x, y] : {std::pair{3.0, -4.0}, std::pair{0.0, 0.0}, std::pair{-7.5, 2.0}}) {
        double out[6];
        polypoint(fit, x, y, lambda, out);
        double w = 0, wx = 0, wy = 0, wxy = 0;
        for (int i = 0; i < 5; ++i) {
            const TermRow& t = terms[static_cast<std::size_t>(i)];
            double r = 0, L = 12.0;
            ShapeDerivs d;
            // The wavelength multiplies both coefficients before the basis is evaluated, so the
            // derivatives carry it as well as the value.
            polybasis(polytype::ZRN, t.n, t.m, t.a * coef[static_cast<std::size_t>(2 * i)] * lambda,
                      t.b * coef[static_cast<std::size_t>(2 * i + 1)] * lambda, x, y, r, L, 0.0, 1.0, d);
            w += d.z, wx += d.zx, wy += d.zy, wxy += d.zxy;
        }
        EXPECT_EQ(out[0], 0.0);
        EXPECT_EQ(out[1], 0.0);
        EXPECT_NEAR(out[2], w, 1e-14);
        // Rotations follow the right-hand rule: a slope towards +y turns positively about x, while
        // a slope towards +x turns negatively about y, hence the minus sign on out[4].
        EXPECT_NEAR(out[3], std::atan(wy), 1e-14);
        EXPECT_NEAR(out[4], -std::atan(wx), 1e-14);
        EXPECT_NEAR(out[5], std::atan(wxy), 1e-14);
        // The sums start from zero at every call: a second call gives the same.
        double again[6];
        polypoint(fit, x, y, lambda, again);
        EXPECT_EQ(again[2], out[2]);
    }
}

TEST(PolyPoint, NoTermsAndWavelengthScaling)
{
    std::vector<TermRow> terms = {{1, 1, 1, 1, 1, 0}};
    std::vector<double> coef = {0.4, 0.0};
    // The count of 0 decides, although a term and its coefficients are present.
    PolyFitAt none{polytype::ZRN, 0, 10.0, 0.0, terms, coef};
    // Filled with ones so that a component polypoint leaves unwritten shows up.
    double out[6] = {1, 1, 1, 1, 1, 1};
    polypoint(none, 1.0, 2.0, 1.0, out);
    for (double v : out) EXPECT_EQ(v, 0.0);
    PolyFitAt fit{polytype::ZRN, 1, 10.0, 0.0, terms, coef};
    double one[6], two[6];
    polypoint(fit, 1.0, 2.0, 1.0, one);
    polypoint(fit, 1.0, 2.0, 2.0, two);
    // Only the displacement is compared, since the arctangent keeps the rotations from doubling
    // exactly with the wavelength.
    EXPECT_NEAR(two[2], 2.0 * one[2], 1e-15);
}

TEST(PolyPoint, SlopesGiveTheRotations)
{
    // x-y family, term (0, 1): rises towards +y only.
    std::vector<TermRow> ty = {{1, 0, 1, 1, 1, 0}}, tx = {{1, 1, 0, 1, 1, 0}};
    std::vector<double> coef = {0.3, 0.0};
    double out[6];
    polypoint(PolyFitAt{polytype::XY, 1, 1.0, 1.0, ty, coef}, 0.5, 0.5, 1.0, out);
    EXPECT_GT(out[3], 0.0);
    EXPECT_NEAR(out[4], 0.0, 1e-15);
    polypoint(PolyFitAt{polytype::XY, 1, 1.0, 1.0, tx, coef}, 0.5, 0.5, 1.0, out);
    EXPECT_NEAR(out[3], 0.0, 1e-15);
    // Term (1, 0) rises towards +x, so -atan(wx) is below zero.
    EXPECT_LT(out[4], 0.0);
}

}  // namespace
}  // namespace marvex
