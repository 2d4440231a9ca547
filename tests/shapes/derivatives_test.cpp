// Slopes and curvatures of every polynomial family and every surface shape against
// finite differences of the values, at the centre, off axis and at the edge.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fdcheck.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/polybasis.hpp"
#include "shapes/polyidx.hpp"
#include "records/polytype.hpp"

namespace marvex {
namespace {

using testing::checkcartesian;
using testing::checkgrazing;
using testing::checkpolar;
using testing::ShapeFn;

// Checks the analytic derivatives in two layers: polybasis one term at a time, then gsurf on whole
// surfaces with base shape and coefficients. Each test wraps the call in a ShapeFn, and the
// helpers of fdcheck.hpp evaluate it at shifted points around the one under test. Ordinary shapes
// get the Cartesian checks and, away from the centre, the polar ones; grazing shapes take x as
// axial position and y as an angle. The helpers allow an error of 1e-7 * (1 + scale), so every
// caller must supply a scale that fits the size of its derivatives.
constexpr double kDerivativesDeg = 0.017453292519943295;

struct TermCase {
    int t, n, m;
    // a and b are the coefficients of a term and of its sine partner; b is 0 for the families
    // listed without one. The table below fills these fields by position.
    double a, b, L, L6, q;
};

std::string derivatives_label(const TermCase& c, double x, double y)
{
    return "t=" + std::to_string(c.t) + " n=" + std::to_string(c.n) + " m=" + std::to_string(c.m) +
           " at (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Slopes are multiplied by L and curvatures by L squared, which brings all parts to the unit of z.
// With L = 25 a curvature of 0.02 adds 12.5, so the tolerance follows the largest contribution and
// not just the sag.
double magnitude(const ShapeDerivs& d, double L)
{
    return std::abs(d.z) + (std::abs(d.zx) + std::abs(d.zy)) * L +
           (std::abs(d.zxx) + std::abs(d.zyy) + std::abs(d.zxy)) * L * L;
}

std::vector<TermCase> termcases()
{
    std::vector<TermCase> cases;
    // Lengths other than 1 matter: with L = 1 a missing factor of L in a derivative would go
    // unnoticed.
    const double L = 1.7, L6 = 0.9;
    // Zernike orders need n >= m with n - m even, so a pair such as (2, 1) must not be added.
    const int zpairs[][2] = {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {3, 3}, {4, 0}, {4, 2},
                             {4, 4}, {5, 1}, {6, 2}, {7, 7}, {8, 0}, {10, 4}, {12, 0}};
    for (int t : {10, 11, 12, 13, 14, 15, 16, 17})
        for (auto& p : zpairs) cases.push_back({t, p[0], p[1], 0.7, -0.4, L, L6, 0.0});
    const int apairs[][2] = {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {3, 3}, {4, 0},
                             {4, 2}, {4, 4}, {5, 1}, {5, 3}, {5, 5}, {6, 0}};
    // L6 is 0.35 here and not the length 0.9: for family 21 the length check in gsurf_test.cpp
    // accepts 0 and refuses 1.0. The centre point lies below 0.35, so the formulas are compared
    // there too.
    for (int t : {20, 21})
        for (auto& p : apairs) cases.push_back({t, p[0], p[1], 0.7, -0.4, L, 0.35, 0.0});
    for (int t : {30, 31, 32, 33})
        for (int n = 0; n <= 7; ++n) cases.push_back({t, n, 0, 0.8, 0.0, L, 0.0, 0.0});
    // These families get even orders only, and they are the ones here that pass a nonzero q.
    for (int t : {34, 35, 36, 37})
        for (int n = 0; n <= 14; n += 2) cases.push_back({t, n, 0, 0.8, 0.0, L, 0.0, 0.4});
    for (int t : {4, 5})
        for (int n = 0; n <= 6; ++n) cases.push_back({t, n, 0, 0.8, 0.0, L, 0.0, 0.0});
    // The sum of both orders stays at 10 or less, the highest degree that has a place in the XY
    // list.
    const int xy[][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 1}, {1, 3}, {3, 2}, {5, 5}, {0, 10}, {7, 3}};
    for (int t : {40, 41, 42, 43, 44, 49})
        for (auto& p : xy) cases.push_back({t, p[0], p[1], 0.8, 0.0, L, 0.0, 0.0});
    // Either order may run up to 14 by itself, so (14, 14) is the far corner of the grid.
    const int lc[][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 3}, {4, 1}, {6, 6}, {9, 2}, {14, 14}};
    for (int t : {50, 51, 52, 53})
        for (auto& p : lc) cases.push_back({t, p[0], p[1], 0.8, 0.0, L, L6, 0.0});
    return cases;
}

// Where a term is not smooth (an absolute value of order 1 on its axis, an odd power of the
// radius at the centre) there is no derivative to compare.
bool kinkat(const TermCase& c, double x, double y)
{
    // Family 42 takes the absolute value of x, 43 that of y, and 44 upwards both. Only order 1 is
    // skipped, as |x| has a corner at 0 while |x|^3 still has a first and second derivative there.
    bool absx = c.t == 42 || c.t >= 44, absy = c.t == 43 || c.t >= 44;
    if (c.t >= 40 && c.t <= 49) return (absx && c.n == 1 && x == 0.0) || (absy && c.m == 1 && y == 0.0);
    // odd powers of the radius are not smooth at the centre
    if (c.t >= 30 && c.t <= 33) return c.n % 2 == 1 && x == 0.0 && y == 0.0;
    // Odd Zernike orders stay in, even at the centre: they are polynomials in x and y, for example
    // rho * cos(theta) is just x / L.
    return false;
}

TEST(PolyBasisDerivatives, EveryFamilyAgainstFiniteDifferences)
{
    for (const TermCase& c : termcases()) {
        ShapeFn f = [&](double x, double y) {
            ShapeDerivs d;
            // Each call gets its own copy of the length, so every stencil point starts from the
            // same value.
            double r, L = c.L;
            polybasis(c.t, c.n, c.m, c.a, c.b, x, y, r, L, c.L6, c.q, d);
            return d;
        };
        // centre, off axis, on the edge of the normalisation circle, a far corner
        const double pts[][2] = {{0.0, 0.0}, {0.31 * c.L, -0.22 * c.L},
                                 {c.L * std::cos(0.7), c.L * std::sin(0.7)}, {-0.45 * c.L, 0.58 * c.L}};
        for (auto& p : pts) {
            if (kinkat(c, p[0], p[1])) continue;
            double scale = magnitude(f(p[0], p[1]), c.L);
            // The step is a fixed fraction of L, here 3.4e-4. A much smaller one would lose digits
            // when nearly equal values are subtracted, and a larger one raises the stencil error,
            // which grows with the fourth power of the step.
            checkcartesian(derivatives_label(c, p[0], p[1]), f, p[0], p[1], 2e-4 * c.L, scale);
            double r = std::hypot(p[0], p[1]);
            // The angle has no meaning at radius 0, and the stencil would step to negative radii.
            if (r > 0.0) checkpolar(derivatives_label(c, p[0], p[1]), f, r, std::atan2(p[1], p[0]), 2e-4 * c.L, scale);
        }
    }
}

TEST(PolyBasisDerivatives, GrazingFamiliesAgainstFiniteDifferences)
{
    const double L = 40.0, L6 = 180.0;
    for (int t : {100, 101, 150, 151}) {
        for (auto [n, m] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 4}, {8, 3}}) {
            ShapeFn f = [&](double x, double y) {
                ShapeDerivs d;
                double r, LL = L;
                polybasis(t, n, m, 0.6, -0.3, x, y, r, LL, L6, 0.0, d);
                return d;
            };
            // y is in degrees, but the isflg families give angular derivatives per radian. The
            // helper divides the difference per degree by this unit: 0.01 per degree becomes 0.01
            // / 0.01745 = 0.573 per radian.
            double unit = isflg(t) ? kDerivativesDeg : 1.0;
            for (auto [x, y] : std::vector<std::pair<double, double>>{{0.0, 0.0}, {12.0, 37.0}, {-31.0, -120.0}, {39.0, 200.0}}) {
                ShapeDerivs d = f(x, y);
                double scale = std::abs(d.z) + std::abs(d.zr) * L + std::abs(d.zrr) * L * L +
                               (std::abs(d.zt) + std::abs(d.ztt) + std::abs(d.zrt)) * (isflg(t) ? 1.0 : L6 * L6);
                checkgrazing("t=" + std::to_string(t) + " n=" + std::to_string(n) + " m=" + std::to_string(m),
                             f, x, y, 1e-3 * L, isflg(t) ? 0.05 : 1e-3 * L6, unit, scale);
            }
        }
    }
}

// A prescribed surface built as the set-up would fill it.
struct ShapeCase {
    std::string name;
    SurfShape s;
    // Points belong to the case because some shapes cannot be compared on the axes.
    std::vector<std::pair<double, double>> points;
};

SurfShape shape(int t, double R, double k, double Ry, double ky, double L5, double L6 = 0.0,
                std::map<int, double> coef = {}, double normrad = 0.0, double dscale = 0.0)
{
    SurfShape s;
    s.geomtype = t;
    // The index matches the parameter number, so L5 lands in geomprm[5]; slot 0 is only filler.
    s.geomprm = {0.0, R, k, Ry, ky, L5, L6};
    for (auto [pos, v] : coef) {
        s.polycoef[static_cast<std::size_t>(pos)] = v;
        // npolycoef is the highest position in use, not the number of coefficients: positions 3, 5
        // and 7 give 7. A count of 3 would leave 5 and 7 beyond the end.
        s.npolycoef = std::max(s.npolycoef, pos);
    }
    s.normrad = normrad;
    s.dscale = dscale;
    return s;
}

// Fails where the table is built if a term has no position, which is easier to trace than a wrong
// slope later. For a term with a sine partner this is the cosine place, and the partner follows at
// + 1.
int pos(int t, int n, int m)
{
    int p = polypos(t, n, m);
    EXPECT_NE(p, kNoPosition);
    return p;
}

std::vector<ShapeCase> shapecases()
{
    // The largest radius is about 20.5, for (14, -15). Every case that uses this list must be
    // valid there and also 0.05 further out, where the stencils reach.
    const std::vector<std::pair<double, double>> disk{{0, 0}, {3, 4}, {-12, 7}, {14, -15}, {0, 18}};
    std::vector<ShapeCase> cases;
    cases.push_back({"conic", shape(1, 50, -0.5, 0, 0, 1), disk});
    cases.push_back({"concave oblate", shape(1, -80, 0.3, 0, 0, 1), disk});
    cases.push_back({"paraboloid", shape(1, 40, -1, 0, 0, 1), disk});
    cases.push_back({"hyperboloid", shape(1, 60, -2.5, 0, 0, 1), disk});
    cases.push_back({"biconic", shape(2, 60, -0.3, -90, 0.5, 1), disk});
    cases.push_back({"cylinder", shape(2, 60, -0.3, 0, 0, 1), disk});
    // Positions 1, 3, 5 and 7 belong to orders 2 to 5; position 7 gives (7 + 1) / 2 + 1 = 5.
    cases.push_back({"anamorphic", shape(3, 70, 0.1, 90, -0.4, 10,  0,
                                         {{1, 1e-3}, {2, 0.2}, {3, -2e-4}, {4, -0.1}, {5, 5e-5}, {6, 0.3}, {7, -1e-6}, {8, 0.05}}),
                     disk});
    cases.push_back({"x toroid", shape(4, 70, 0.2, -50, 0, 12, 0, {{1, 0.01}, {2, -0.02}, {3, 0.003}, {4, 1e-3}, {5, -2e-4}}), disk});
    cases.push_back({"y toroid", shape(5, 70, 0, -50, 0.3, 12, 0, {{1, 0.01}, {3, 0.003}, {5, -2e-4}}), disk});
    // The positions are built with family 10 and reused for 11 and 15, which relies on the Zernike
    // families sharing one list order. The last entry sets a sine partner whose cosine coefficient
    // stays 0.
    std::map<int, double> zc{{pos(10, 0, 0), 0.01}, {pos(10, 1, 1), 0.02}, {pos(10, 1, 1) + 1, -0.01},
                             {pos(10, 2, 0), 0.03}, {pos(10, 2, 2), -0.02}, {pos(10, 2, 2) + 1, 0.015},
                             {pos(10, 3, 1), 0.01}, {pos(10, 3, 1) + 1, 0.004}, {pos(10, 4, 0), -0.006},
                             {pos(10, 6, 2), 0.002}, {pos(10, 6, 2) + 1, -0.003}, {pos(10, 5, 5) + 1, 0.001}};
    // L5 is 0, so the terms are normalised on normrad, here 30.
    cases.push_back({"zernike on normrad", shape(10, 100, 0, 0, 0, 0, 0, zc, 30.0), disk});
    cases.push_back({"rms zernike", shape(11, -120, -0.7, 0, 0, 25, 0, zc), disk});
    cases.push_back({"elliptical zernike", shape(15, 100, 0, 0, 0, 25, 15, zc), disk});
    std::map<int, double> ac{{pos(20, 2, 0), 0.02}, {pos(20, 3, 1), 0.01}, {pos(20, 3, 1) + 1, -0.01}, {pos(20, 4, 2), 0.004}};
    cases.push_back({"annular zernike", shape(20, 100, 0, 0, 0, 25, 0.3, ac), disk});
    cases.push_back({"asphere", shape(30, 100, 0, 0, 0, 25, 0, {{3, 0.01}, {5, -0.004}, {7, 0.002}}), disk});
    cases.push_back({"even asphere", shape(33, 100, 0, 0, 0, 25, 0, {{3, 0.01}, {5, -0.004}, {7, 0.002}}), disk});
    cases.push_back({"q-con", shape(34, 100, -0.5, 0, 0, 25, 0, {{1, 0.01}, {5, 0.002}, {7, -0.003}, {11, 0.001}}), disk});
    // The position is the order plus 1, so 5, 7 and 15 are orders 4, 6 and 14. With L5 at 0 the
    // length comes from normrad.
    cases.push_back({"q-bfs", shape(36, 100, 0, 0, 0, 0, 0, {{5, 0.002}, {7, -0.003}, {15, 0.001}}, 25.0, 0.012), disk});
    std::map<int, double> xc{{pos(40, 1, 0), 0.01}, {pos(40, 0, 1), -0.01}, {pos(40, 2, 1), 0.003},
                             {pos(40, 1, 3), -0.002}, {pos(40, 4, 4), 0.001}};
    cases.push_back({"xy", shape(40, 100, 0, 0, 0, 25, 0, xc), disk});
    // The cubes of |x| and |y| have a third derivative that jumps on the axis, which spoils the
    // stencil: for |x|^3 at x = 0 it gives a second derivative of 2h instead of 0. The points
    // therefore keep both coordinates away from 0.
    cases.push_back({"abs xy", shape(44, 100, 0, 0, 0, 25, 0, {{pos(44, 2, 3), 0.003}, {pos(44, 3, 2), 0.001}}),
                     {{3, 4}, {-12, 7}, {14, -15}}});
    cases.push_back({"legendre", shape(51, 100, 0, 0, 0, 25, 20, {{pos(50, 2, 1), 0.003}, {pos(50, 3, 4), 0.001}, {pos(50, 0, 2), 0.01}}), disk});
    cases.push_back({"chebyshev", shape(52, 100, 0, 0, 0, 25, 20, {{pos(52, 2, 1), 0.003}, {pos(52, 3, 4), 0.001}}), disk});
    return cases;
}

TEST(GsurfDerivatives, EveryShapeAgainstFiniteDifferences)
{
    for (const ShapeCase& c : shapecases()) {
        ShapeFn f = [&](double x, double y) {
            ShapeDerivs d;
            // This guards every stencil point as well. A point outside the shape yields zeros for
            // all outputs, and zeros would agree with their own differences and pass.
            EXPECT_EQ(gsurf(c.s, x, y, d), ShapeMiss::Valid) << c.name;
            return d;
        };
        for (auto [x, y] : c.points) {
            std::string where = c.name + " at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            // One length of 25 serves all cases, though some are normalised on another; it sets
            // only the tolerance and the step.
            double scale = magnitude(f(x, y), 25.0);
            checkcartesian(where, f, x, y, 1e-3 * 25.0, scale);
            double r = std::hypot(x, y);
            if (r > 0.0) checkpolar(where, f, r, std::atan2(y, x), 1e-3 * 25.0, scale);
        }
    }
}

TEST(GsurfDerivatives, GrazingShapesAgainstFiniteDifferences)
{
    std::map<int, double> flgc{{pos(100, 0, 0), 0.2}, {pos(100, 2, 0), -0.1}, {pos(100, 1, 2), 0.05},
                               {pos(100, 1, 2) + 1, -0.03}, {pos(100, 3, 1), 0.02}};
    std::map<int, double> glc{{pos(150, 1, 0), 0.1}, {pos(150, 2, 1), -0.05}, {pos(150, 0, 3), 0.02}};
    struct G {
        std::string name;
        SurfShape s;
        // Degrees-to-radians factor where the angular derivatives are per radian, 1 where they are
        // per degree.
        double angleunit;
    };
    std::vector<G> cases{
        {"grazing paraboloid", shape(99, 30, -1, 0, 0, 50, 0), 1.0},
        {"grazing ellipsoid", shape(99, 30, -0.5, 0, 0, 50, 0), 1.0},
        {"fourier-legendre", shape(100, 30, -1, 0, 0, 50, 0, flgc), kDerivativesDeg},
        {"grazing legendre", shape(151, 30, -1, 0, 0, 50, 180, glc), 1.0},
        {"ogive", shape(160, 100, 50, 0, 0, 50, 0), 1.0},
    };
    for (const G& c : cases) {
        ShapeFn f = [&](double x, double y) {
            ShapeDerivs d;
            EXPECT_EQ(gsurf(c.s, x, y, d), ShapeMiss::Valid) << c.name;
            return d;
        };
        // x = 0 is left out because the radius of a grazing conic, such as sqrt(2 * 30 * x), has
        // an unbounded slope there. The upper end stays below the widest points, x = 30 / 0.5 = 60
        // for the ellipsoid and x = 50 for the ogive, where the slope passes through 0.
        for (auto [x, y] : std::vector<std::pair<double, double>>{{5, 0}, {20, 37}, {35, -140}}) {
            ShapeDerivs d = f(x, y);
            double scale = std::abs(d.z) + std::abs(d.zr) * 50 + std::abs(d.zrr) * 2500 +
                           std::abs(d.zt) + std::abs(d.ztt) + std::abs(d.zrt) * 50;
            checkgrazing(c.name + " at " + std::to_string(x), f, x, y, 1e-3 * 50, 0.05, c.angleunit, scale);
        }
    }
}

}  // namespace
}  // namespace marvex
