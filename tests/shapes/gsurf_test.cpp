// Surface sag: values of the base shapes, miss flags, the prescribed-coefficient walk and
// the checks of the normalisation lengths.
#include <gtest/gtest.h>

#include <cmath>

#include "shapes/gsurf.hpp"
#include "shapes/polybasis.hpp"
#include "shapes/polyidx.hpp"

namespace marvex {
namespace {

SurfShape base(int t, double R, double k = 0.0, double Ry = 0.0, double ky = 0.0, double L5 = 1.0, double L6 = 0.0)
{
    SurfShape s;
    s.geomtype = t;
    s.geomprm = {0.0, R, k, Ry, ky, L5, L6};
    return s;
}

void gsurf_expectallzero(const ShapeDerivs& d)
{
    for (double v : {d.z, d.zx, d.zy, d.zxx, d.zyy, d.zxy, d.zr, d.zt, d.zrr, d.ztt, d.zrt}) EXPECT_EQ(v, 0.0);
}

TEST(Gsurf, ConicValues)
{
    ShapeDerivs d;
    EXPECT_EQ(gsurf(base(1, 100), 3, 4, d), ShapeMiss::Valid);
    EXPECT_NEAR(d.z, 0.25 / (1 + std::sqrt(0.9975)), 1e-15);
    EXPECT_NEAR(d.z, 0.125078, 1e-6);
    // a paraboloid: z = c r^2 / 2 everywhere
    EXPECT_EQ(gsurf(base(1, 40, -1), 30, -50, d), ShapeMiss::Valid);
    EXPECT_NEAR(d.z, (900 + 2500) / 80.0, 1e-12);
}

TEST(Gsurf, OutsideTheConicAllOutputsZero)
{
    SurfShape s = base(10, 10);
    s.polycoef[1] = 5.0;  // a piston term that must not be added
    s.npolycoef = 1;
    ShapeDerivs d;
    EXPECT_EQ(gsurf(s, 11, 0, d), ShapeMiss::Outside);
    gsurf_expectallzero(d);
    EXPECT_EQ(gsurf(base(2, 10, 0, 20, 0), 0, 11, d), ShapeMiss::Valid);
    EXPECT_EQ(gsurf(base(2, 10, 0, 20, 0), 11, 0, d), ShapeMiss::Outside);
    gsurf_expectallzero(d);
}

TEST(Gsurf, VertexHasTheTrueCurvatureAndKeepsPolynomialTerms)
{
    SurfShape s = base(10, 50);
    int pos = polypos(10, 2, 0);
    s.polycoef[static_cast<std::size_t>(pos)] = 0.5;
    s.npolycoef = pos;
    s.geomprm[5] = 10.0;
    ShapeDerivs d;
    EXPECT_EQ(gsurf(s, 0, 0, d), ShapeMiss::Valid);
    EXPECT_DOUBLE_EQ(d.z, -0.5);  // the base sag is 0, the term 2 rho^2 - 1 is -1
    EXPECT_EQ(d.zx, 0.0);
    EXPECT_EQ(d.zy, 0.0);
    EXPECT_NEAR(d.zxx, 1.0 / 50 + 0.5 * 4 / 100.0, 1e-15);
    EXPECT_NEAR(d.zyy, 1.0 / 50 + 0.5 * 4 / 100.0, 1e-15);
    EXPECT_EQ(d.zxy, 0.0);
}

TEST(Gsurf, BiconicWithoutYRadiusIsACylinder)
{
    ShapeDerivs a, b;
    gsurf(base(2, 60, -0.3, 0, 0.4), 7, 0, a);
    gsurf(base(2, 60, -0.3, 0, 0.4), 7, 25, b);
    EXPECT_DOUBLE_EQ(a.z, b.z);
    EXPECT_EQ(b.zy, 0.0);
    EXPECT_NEAR(a.z, (49 / 60.0) / (1 + std::sqrt(1 - 0.7 * 49 / 3600.0)), 1e-15);
}

TEST(Gsurf, AnamorphicReadsItsEightCoefficientsAlways)
{
    SurfShape s = base(3, 0, 0, 0, 0, 10);
    s.polycoef[7] = 1e-3;  // order 5 with AP = 0: (u^2 + v^2)^5
    s.npolycoef = 0;
    ShapeDerivs d;
    gsurf(s, 10, 10, d);
    EXPECT_NEAR(d.z, 1e-3 * 32, 1e-15);
}

TEST(Gsurf, FlatAndFeaAreZeroWhateverTheCoefficients)
{
    for (int t : {0, 90}) {
        SurfShape s = base(t, 20);
        s.polycoef[1] = 3.0;
        s.npolycoef = 1;
        ShapeDerivs d;
        EXPECT_EQ(gsurf(s, 1, 2, d), ShapeMiss::Valid);
        gsurf_expectallzero(d);
    }
}

TEST(Gsurf, PrescribedTermsAreTheSumOfTheirBasisTerms)
{
    SurfShape s = base(11, 0, 0, 0, 0, 0);  // flat base, normalised on normrad
    s.normrad = 20.0;
    int p22 = polypos(11, 2, 2), p31 = polypos(11, 3, 1);
    s.polycoef[static_cast<std::size_t>(p22)] = 0.3;
    s.polycoef[static_cast<std::size_t>(p22 + 1)] = -0.2;
    s.polycoef[static_cast<std::size_t>(p31 + 1)] = 0.1;  // sine partner only
    s.npolycoef = p31 + 1;
    ShapeDerivs d, t1, t2;
    gsurf(s, 5, -7, d);
    double r, L = 20.0;
    polybasis(11, 2, 2, 0.3, -0.2, 5, -7, r, L, 0, 0, t1);
    polybasis(11, 3, 1, 0.0, 0.1, 5, -7, r, L, 0, 0, t2);
    EXPECT_NEAR(d.z, t1.z + t2.z, 1e-15);
    EXPECT_NEAR(d.zrt, t1.zrt + t2.zrt, 1e-15);
}

TEST(Gsurf, GrazingShapes)
{
    ShapeDerivs d;
    // the vertex of a grazing conic: radius 0, no slope, 1/rho taken as 0
    EXPECT_EQ(gsurf(base(99, 30, -1), 0, 0, d), ShapeMiss::Valid);
    EXPECT_EQ(d.z, 0.0);
    EXPECT_EQ(d.zr, 0.0);
    EXPECT_EQ(d.zyy, 0.0);
    EXPECT_NEAR(d.zxx, 1.0 / 30, 1e-15);
    // radius of a grazing paraboloid, and the inverse profile's slope
    EXPECT_EQ(gsurf(base(99, 30, -1), 15, 0, d), ShapeMiss::Valid);
    EXPECT_NEAR(d.z, std::sqrt(2 * 30 * 15.0), 1e-13);
    EXPECT_NEAR(d.zx * d.zr, 1.0, 1e-13);  // dx/drho times drho/dx
    // ogive: slope of the inverse profile on the rising side
    EXPECT_EQ(gsurf(base(160, 100, 50), 20, 0, d), ShapeMiss::Valid);
    EXPECT_NEAR(d.z, std::sqrt(10000 - 900.0) - std::sqrt(10000 - 2500.0), 1e-12);
    EXPECT_NEAR(d.zx * d.zr, 1.0, 1e-13);
    // vertical tangent of the profile: an ellipse at its widest point
    EXPECT_EQ(gsurf(base(99, 30, -0.5), 60, 0, d), ShapeMiss::Vertical);
    EXPECT_NEAR(d.z, std::sqrt(2 * 30 * 60 - 0.5 * 3600.0), 1e-12);
    // square roots of negative numbers are misses, with all outputs 0
    EXPECT_EQ(gsurf(base(99, 30, -0.5), 130, 0, d), ShapeMiss::Outside);
    gsurf_expectallzero(d);
    EXPECT_EQ(gsurf(base(99, 30, 0), -1, 0, d), ShapeMiss::Outside);
    EXPECT_EQ(gsurf(base(160, 100, 50), 160, 0, d), ShapeMiss::Outside);
    gsurf_expectallzero(d);
    EXPECT_EQ(gsurf(base(160, 40, 50), 45, 0, d), ShapeMiss::Outside);
}

TEST(Gsurf, LengthChecks)
{
    EXPECT_EQ(shapelengthproblem(base(1, 10)), "");
    EXPECT_EQ(shapelengthproblem(base(10, 10, 0, 0, 0, 0)), "");  // Zernike: a zero length is taken as 1
    EXPECT_NE(shapelengthproblem(base(15, 10, 0, 0, 0, 5, 0)), "");
    EXPECT_EQ(shapelengthproblem(base(15, 10, 0, 0, 0, 5, 4)), "");
    EXPECT_NE(shapelengthproblem(base(3, 10, 0, 20, 0, 0)), "");
    SurfShape s = base(3, 10, 0, 20, 0, 0);
    s.normrad = 12.0;
    EXPECT_EQ(shapelengthproblem(s), "");
    EXPECT_NE(shapelengthproblem(base(50, 10, 0, 0, 0, 5, 0)), "");
    EXPECT_NE(shapelengthproblem(base(21, 10, 0, 0, 0, 5, 1.0)), "");
    EXPECT_EQ(shapelengthproblem(base(21, 10, 0, 0, 0, 5, 0.0)), "");
}

}  // namespace
}  // namespace marvex
