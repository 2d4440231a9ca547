// The family evaluators: known values, normalisation (orthonormal RMS forms, amplitude
// forms reaching 1 at the edge) and agreement with the closed-form definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/aspherepoly.hpp"
#include "shapes/polybasis.hpp"
#include "shapes/productpoly.hpp"
#include "shapes/radialpoly.hpp"

namespace marvex {
namespace {

// Gauss-Legendre nodes and weights on [0, 1].
void gauss(int n, std::vector<double>& x, std::vector<double>& w)
{
    x.assign(static_cast<std::size_t>(n), 0.0);
    w.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        // Close starting guess for root i, counted from the one nearest 1, so Newton's method
        // settles on a different root for each i.
        double t = std::cos(M_PI * (i + 0.75) / (n + 0.5));
        for (int it = 0; it < 100; ++it) {
            Deriv1 p = legendrepoly(n, t);
            double dt = p.v / p.d;
            t -= dt;
            // The loop cap ends the iteration even if rounding keeps the step from falling below
            // this limit.
            if (std::abs(dt) < 1e-16) break;
        }
        // The weight needs the slope at the final root, so the polynomial is evaluated again after
        // the last step.
        Deriv1 p = legendrepoly(n, t);
        // Moves the node from [-1, 1] to [0, 1]. With n = 1 the root is 0 and the slope 1, which
        // gives the midpoint 0.5 with weight 1.
        x[static_cast<std::size_t>(i)] = 0.5 * (t + 1.0);
        w[static_cast<std::size_t>(i)] = 1.0 / ((1.0 - t * t) * p.d * p.d);  // 2/(..) halved
    }
}

// One basis function: radial order n, azimuthal order m, and whether it carries the sine or the
// cosine of m times the angle.
struct PolynomialsTerm {
    int n, m;
    bool sine;
};

// Mean over the annulus eps <= r <= 1 of the product of two terms of code t.
std::vector<std::vector<double>> grammatrix(int t, const std::vector<PolynomialsTerm>& terms, double eps)
{
    std::vector<double> rx, rw;
    // Forty nodes integrate polynomials up to degree 79 exactly. The largest product here, two
    // radial terms of order 10 times r, has degree 21, so the quadrature adds nothing beyond
    // rounding.
    gauss(40, rx, rw);
    // Equally spaced angles sum harmonics below 96 to zero exactly, and products of two terms with
    // m up to 10 reach harmonic 20 at most.
    const int nth = 96;
    const double area = M_PI * (1.0 - eps * eps);
    std::size_t k = terms.size();
    std::vector<std::vector<double>> g(k, std::vector<double>(k, 0.0));
    std::vector<double> vals(k);
    for (std::size_t i = 0; i < rx.size(); ++i) {
        double r = eps + (1.0 - eps) * rx[i];
        // The factor 1 - eps comes from stretching [0, 1] onto [eps, 1], and r is the polar area
        // element.
        double wr = rw[i] * (1.0 - eps) * r;
        for (int j = 0; j < nth; ++j) {
            double th = 2.0 * M_PI * j / nth;
            for (std::size_t a = 0; a < k; ++a) {
                ShapeDerivs d;
                // With L = 1 the radius is already normalised. L is reset for each call because
                // polybasis takes it by reference and can change it.
                double rr, L = 1.0;
                const PolynomialsTerm& tm = terms[a];
                // One coefficient is 1 and the other 0, so d.z is the bare cosine or sine term.
                polybasis(t, tm.n, tm.m, tm.sine ? 0.0 : 1.0, tm.sine ? 1.0 : 0.0, r * std::cos(th),
                          r * std::sin(th), rr, L, eps, 0.0, d);
                vals[a] = d.z;
            }
            // Dividing by the area turns the integral into a mean. The weights then sum to 1, so
            // the constant term gives exactly 1 on the diagonal.
            double wt = wr * 2.0 * M_PI / nth / area;
            for (std::size_t a = 0; a < k; ++a)
                for (std::size_t b = 0; b < k; ++b) g[a][b] += wt * vals[a] * vals[b];
        }
    }
    return g;
}

void expectidentity(const std::vector<std::vector<double>>& g, const std::vector<PolynomialsTerm>& terms)
{
    // Diagonal entries test the normalisation and the others the orthogonality. A failure message
    // names both terms, such as (4,2s) x (2,2s).
    for (std::size_t a = 0; a < g.size(); ++a)
        for (std::size_t b = 0; b < g.size(); ++b)
            EXPECT_NEAR(g[a][b], a == b ? 1.0 : 0.0, 1e-10)
                << "(" << terms[a].n << "," << terms[a].m << (terms[a].sine ? "s" : "c") << ") x ("
                << terms[b].n << "," << terms[b].m << (terms[b].sine ? "s" : "c") << ")";
}

TEST(Zernike, RmsTermsAreOrthonormalOverTheUnitDisk)
{
    std::vector<PolynomialsTerm> terms;
    for (int n = 0; n <= 10; ++n)
        for (int m = n % 2; m <= n; m += 2) {
            terms.push_back({n, m, false});
            // For m = 0 the sine is zero everywhere and its diagonal entry would be 0, so it is
            // left out. Each n then adds n + 1 terms, 66 in all.
            if (m > 0) terms.push_back({n, m, true});
        }
    expectidentity(grammatrix(11, terms, 0.0), terms);
}

TEST(Zernike, AnnularRmsTermsAreOrthonormalOverTheAnnulus)
{
    // The list ends at (6,0) because (6,2) evaluates to zero in the annular family, which would
    // leave a zero on the diagonal. The 13 pairs give 22 terms once the sines are added.
    const int pairs[][2] = {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {3, 3}, {4, 0},
                            {4, 2}, {4, 4}, {5, 1}, {5, 3}, {5, 5}, {6, 0}};
    std::vector<PolynomialsTerm> terms;
    for (auto& p : pairs) {
        terms.push_back({p[0], p[1], false});
        if (p[1] > 0) terms.push_back({p[0], p[1], true});
    }
    expectidentity(grammatrix(21, terms, 0.35), terms);
}

TEST(Zernike, AmplitudeTermsReachOneAtTheEdge)
{
    for (int n = 0; n <= 30; ++n)
        for (int m = n % 2; m <= n; m += 2) EXPECT_NEAR(zernrad(0, n, m, 1.0).v, 1.0, 1e-6) << n << "," << m;
    // and through polybasis at the normalisation radius, in every direction of the cosine
    ShapeDerivs d;
    double r, L = 2.5;
    // The point (2.5, 0) with L = 2.5 has normalised radius 1 and angle 0, where the cosine of 2
    // times the angle is 1, leaving the radial value alone.
    polybasis(10, 6, 2, 1.0, 0.0, 2.5, 0.0, r, L, 0.0, 0.0, d);
    EXPECT_NEAR(d.z, 1.0, 1e-12);
}

TEST(Zernike, RadialKnownValues)
{
    // The RMS form is sqrt(3) (2 rho^2 - 1), with slope 4 sqrt(3) rho.
    Deriv1 r = zernrad(1, 2, 0, 1.0);
    EXPECT_NEAR(r.v, std::sqrt(3.0), 1e-14);
    EXPECT_NEAR(r.d, 4.0 * std::sqrt(3.0), 1e-13);
    // The amplitude form 2 rho^2 - 1 has value -1, slope 0 and second derivative 4 at the centre,
    // all exact in floating point.
    r = zernrad(0, 2, 0, 0.0);
    EXPECT_EQ(r.v, -1.0);
    EXPECT_EQ(r.d, 0.0);
    EXPECT_EQ(r.dd, 4.0);
    // pairs that are not Zernike terms give nothing
    for (auto [n, m] : std::vector<std::pair<int, int>>{{2, 1}, {2, 4}, {3, -1}, {1, 3}}) {
        // The pairs cover n - m odd, m above n with equal and unequal parity offsets, and a
        // negative m.
        r = zernrad(1, n, m, 0.7);
        EXPECT_EQ(r.v, 0.0);
        EXPECT_EQ(r.d, 0.0);
        EXPECT_EQ(r.dd, 0.0);
    }
}

TEST(Zernike, OrdersPastTheTableFollowTheDefinition)
{
    // R_104^100 = 5356 rho^104 - 10506 rho^102 + 5151 rho^100
    const double rho = 0.97;
    // At rho = 0.97 the three terms are about 225, -470 and 245 and cancel to roughly 0.36, so the
    // tolerance must leave room for lost digits. The coefficients add up to 1, the amplitude
    // form's edge value.
    double expect = 5356 * std::pow(rho, 104) - 10506 * std::pow(rho, 102) + 5151 * std::pow(rho, 100);
    double slope = 5356.0 * 104 * std::pow(rho, 103) - 10506.0 * 102 * std::pow(rho, 101) +
                   5151.0 * 100 * std::pow(rho, 99);
    Deriv1 r = zernrad(0, 104, 100, rho);
    EXPECT_NEAR(r.v, expect, 1e-10 * std::abs(expect) + 1e-14);
    EXPECT_NEAR(r.d, slope, 1e-10 * std::abs(slope));
    // For m = n - 2 the radial polynomial is n rho^n - (n - 1) rho^(n - 2), here with n = 100.
    EXPECT_NEAR(zernrad(0, 100, 98, rho).v, 100 * std::pow(rho, 100) - 99 * std::pow(rho, 98), 1e-12);
}

TEST(Zernike, EllipticalTermsUseTheEllipticalRadiusAndAngle)
{
    const double L = 3.0, L6 = 2.0;
    // One point in each quadrant, plus one on the y axis, where the tangent of the angle is huge.
    for (auto [x, y] : std::vector<std::pair<double, double>>{{1.0, 0.5}, {-1.2, 0.7}, {-0.4, -1.5}, {0.9, -1.1}, {0.0, 1.3}}) {
        // the elliptical radius, and the angle atan2(L tan(theta), L6) moved into theta's half-plane
        double ue = std::sqrt((x / L) * (x / L) + (y / L6) * (y / L6));
        double th = std::atan2(y, x);
        double te = std::atan2(L * std::tan(th), L6);
        // The tangent loses the half-plane, so te starts between -pi/2 and pi/2. For (-1.2, 0.7),
        // th is 2.61 and te comes out as -0.72; adding pi gives 2.42, on the same side as the
        // point.
        if (std::abs(th - te) > M_PI / 2) te += th >= 0 ? M_PI : -M_PI;
        double expect = zernrad(1, 4, 2, ue).v * (0.7 * std::cos(2 * te) - 0.4 * std::sin(2 * te));
        ShapeDerivs d;
        // polybasis needs a variable it may write to, so it gets a copy of the constant L.
        double r, LL = L;
        polybasis(15, 4, 2, 0.7, -0.4, x, y, r, LL, L6, 0.0, d);
        EXPECT_NEAR(d.z, expect, 1e-13) << x << "," << y;
    }
}

TEST(Zernike, AnnularTermsOutsideTheTableAndTheAmplitudeForm)
{
    // The pair (6,2) gives zero in both forms, and the next check shows that zero obscuration does
    // not make it fall back to the Zernike term.
    EXPECT_EQ(azrnterm(1, 6, 2, 0.5, 0.3).v, 0.0);
    EXPECT_EQ(azrnterm(0, 6, 2, 0.5, 0.0).v, 0.0);
    // with no obscuration the annular terms are the Zernike terms
    for (auto [n, m] : std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 0}}) {
        EXPECT_NEAR(azrnterm(1, n, m, 0.6, 0.0).v, zernrad(1, n, m, 0.6).v, 1e-13);
        EXPECT_NEAR(azrnterm(0, n, m, 0.6, 0.0).v, zernrad(0, n, m, 0.6).v, 1e-13);
        EXPECT_NEAR(azrnterm(0, n, m, 0.6, 0.0).d, zernrad(0, n, m, 0.6).d, 1e-12);
    }
    // a degenerate annulus has no terms, and no NaN
    Deriv1 r = azrnterm(1, 2, 0, 0.9, 1.0);
    // NaN compares unequal to everything, so this equality also rules out a NaN.
    EXPECT_EQ(r.v, 0.0);
}

TEST(Asphere, PowersAndTinyArguments)
{
    double u = 5e-11;
    Deriv1 v = asphterm(0, 3, u);
    // asphterm takes u by reference and sets an argument this small to exactly zero in the caller.
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v.v, 0.0);
    u = 0.5;
    v = asphterm(1, 3, u);
    // The mean of u^6 over the unit disk is 1/4, so the factor 2 gives u^3 an RMS of 1. The
    // derivatives carry the same factor.
    EXPECT_NEAR(v.v, 2.0 * 0.125, 1e-15);
    EXPECT_NEAR(v.d, 2.0 * 0.75, 1e-15);
    EXPECT_NEAR(v.dd, 2.0 * 3.0, 1e-15);
}

double polynomials_binomial(int n, int k)
{
    double c = 1;
    // After step i, c is itself a binomial coefficient, so the division leaves no remainder. For
    // (5, 2) c goes 1, 4, 10; for k = 0 the loop is skipped and the result is 1.
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

TEST(Asphere, QconFollowsTheJacobiDefinition)
{
    for (int n = 4; n <= 24; n += 2) {
        int j = (n - 4) / 2;
        for (double u : {0.0, 0.3, 0.71, 1.0}) {
            double x = u * u, Q = 0.0;
            // Explicit sum for the Jacobi polynomial with parameters 0 and 4 at 2x - 1. For j = 1
            // it gives x + 5(x - 1) = 6x - 5. The ends u = 0 and u = 1 rely on std::pow(0, 0)
            // being 1.
            for (int s = 0; s <= j; ++s) Q += polynomials_binomial(j, j - s) * polynomials_binomial(j + 4, s) * std::pow(x - 1.0, s) * std::pow(x, j - s);
            double uu = u;
            EXPECT_NEAR(qconterm(n, uu).v, x * x * Q, 1e-9) << n << " " << u;
        }
    }
    double u = 0.4;
    // Odd orders have no term here, while order 2 is 2u^2 - 1 and not the x^2 Q form used from
    // order 4 on.
    EXPECT_EQ(qconterm(5, u).v, 0.0);
    EXPECT_NEAR(qconterm(2, u).v, 2 * 0.16 - 1, 1e-15);
}

TEST(Asphere, QbfsFollowsTheForbesPolynomials)
{
    // Reference polynomials in nested form, by index j from 0 to 5. The default branch is j = 5,
    // the highest index the loop below asks for.
    auto nested = [](int j, double x) {
        switch (j) {
        case 0: return 1.0;
        case 1: return (13 - 16 * x) / std::sqrt(19.0);
        case 2: return (29 - 4 * x * (25 - 19 * x)) * std::sqrt(2.0 / 95.0);
        case 3: return (207 - 4 * x * (315 - x * (577 - 320 * x))) * 0.028033098596050247;
        case 4: return (7737 - 16 * x * (4653 - 2 * x * (7381 - 8 * x * (1168 - 509 * x)))) * 0.0009180576885200322;
        default:
            return (66657 - 32 * x * (28338 - x * (135325 - 8 * x * (35884 - x * (34661 - 12432 * x))))) *
                   0.00012943433969198263;
        }
    };
    const double q = 0.6;
    for (int n = 4; n <= 14; n += 2)
        for (double u : {0.2, 0.55, 0.9}) {
            double x = u * u, uu = u;
            // At n = 4, u = 0.2 the polynomial is 1 and x is 0.04, so the value is 0.04 * 0.96 /
            // sqrt(0.9856), about 0.0387.
            double expect = nested((n - 4) / 2, x) * x * (1 - x) / std::sqrt(1 - x * q * q);
            EXPECT_NEAR(qbfsterm(n, uu, q).v, expect, 1e-12) << n << " " << u;
        }
    double u = 0.8;
    // Order 16 would need index 6, one past the reference polynomials. Below, u = 0.8 with q = 2
    // makes the root's argument 1 - 2.56, and order 7 is odd; these also give zero.
    EXPECT_EQ(qbfsterm(16, u, q).v, 0.0);
    EXPECT_EQ(qbfsterm(6, u, 2.0).v, 0.0);  // 1 - u^2 q^2 <= 0
    EXPECT_EQ(qbfsterm(7, u, q).v, 0.0);
}

TEST(ProductTerms, MonomialsLegendreAndChebyshev)
{
    Deriv2 g = xyterm(2, 2, 0, -0.5, 0.3);
    EXPECT_DOUBLE_EQ(g.f, 0.25);
    EXPECT_DOUBLE_EQ(g.fu, -1.0);
    g = xyterm(1, 2, 1, 0.5, 0.3);
    // The means of u^4 and v^2 over [-1, 1] are 1/5 and 1/3, hence the factors sqrt(5) and
    // sqrt(3).
    EXPECT_NEAR(g.f, std::sqrt(5.0) * std::sqrt(3.0) * 0.25 * 0.3, 1e-15);

    Deriv2 p = legendre(0, 2, 0, 0.5, 0.1);
    // The second polynomial is 1/2 (3u^2 - 1), which is -0.125 at 0.5 with slope 3u = 1.5. The
    // order 0 in the other direction contributes a factor of 1.
    EXPECT_DOUBLE_EQ(p.f, -0.125);
    EXPECT_DOUBLE_EQ(p.fu, 1.5);
    EXPECT_NEAR(legendre(1, 2, 0, 0.5, 0.1).f, -0.125 * std::sqrt(5.0), 1e-15);
    // against the explicit factorial sum
    for (int k = 0; k <= 12; ++k)
        for (double w : {-0.9, -0.2, 0.0, 0.45, 1.0}) {
            double s = 0.0;
            for (int i = 0; i <= k / 2; ++i) {
                // std::tgamma(n + 1) is n factorial. For k = 2 the coefficients are 24/16 = 1.5
                // and 2/4 = 0.5, and the alternating sign gives 1.5 w^2 - 0.5.
                double c = std::tgamma(2.0 * k - 2 * i + 1) /
                           (std::pow(2.0, k) * std::tgamma(i + 1.0) * std::tgamma(k - i + 1.0) * std::tgamma(k - 2.0 * i + 1));
                s += (i % 2 ? -c : c) * std::pow(w, k - 2 * i);
            }
            EXPECT_NEAR(legendrepoly(k, w).v, s, 1e-11) << k << " " << w;
        }
    Deriv1 lp = legendrep(1, 3, 2, 0.4);
    // The 14 is 7 times 2: the mean square of the third Legendre polynomial is 1/7 and that of the
    // angular factor for m = 2 is 1/2.
    EXPECT_NEAR(lp.v, legendrepoly(3, 0.4).v * std::sqrt(14.0), 1e-15);
    EXPECT_EQ(legendrep(1, 3, -1, 0.4).v, 0.0);

    // Uses the identity that the Chebyshev polynomial of order k at cos(t) equals cos(k t).
    for (int k = 0; k <= 15; ++k) EXPECT_NEAR(chebyshevpoly(k, std::cos(0.3)).v, std::cos(k * 0.3), 1e-13);
    Deriv2 c = chbyterm(1, 2, 3, 0.2, -0.7, 2.0, 3.0);
    // The last two arguments multiply the product, 2 * 3 = 6, giving about -4.02 here.
    EXPECT_NEAR(c.f, 6.0 * chebyshevpoly(2, 0.2).v * chebyshevpoly(3, -0.7).v, 1e-15);
}

TEST(PolyBasis, DispatchRules)
{
    ShapeDerivs d, e;
    double r, L = 0.0;
    polybasis(10, 2, 0, 1.0, 0.0, 0.3, 0.4, r, L, 0.0, 0.0, d);
    // A zero normalisation radius is replaced by 1 in the caller's variable, so r is the plain
    // distance 0.5.
    EXPECT_EQ(L, 1.0);
    EXPECT_DOUBLE_EQ(r, 0.5);
    // TILTED evaluates as AXAY
    L = 2.0;
    polybasis(49, 3, 2, 0.7, 0.0, -0.3, 0.4, r, L, 0.0, 0.0, d);
    polybasis(44, 3, 2, 0.7, 0.0, -0.3, 0.4, r, L, 0.0, 0.0, e);
    // Exact equality is intended: both codes must run the same arithmetic, not merely agree
    // closely.
    EXPECT_EQ(d.z, e.z);
    EXPECT_EQ(d.zx, e.zx);
    EXPECT_EQ(d.zrt, e.zrt);
    // codes without terms, and a zero second length where a term divides by it
    for (int t : {0, 1, 18, 22, 38, 54, 90, 99, 160}) {
        L = 2.0;
        // The second length is 0.5 here, so the zeros come from the code itself and not from the
        // zero-length rule tested next.
        polybasis(t, 2, 0, 1.0, 1.0, 0.3, 0.4, r, L, 0.5, 0.0, d);
        EXPECT_EQ(d.z, 0.0) << t;
        EXPECT_EQ(d.zxx, 0.0) << t;
    }
    for (int t : {14, 50, 52, 150}) {
        L = 2.0;
        polybasis(t, 2, 0, 1.0, 0.0, 0.3, 0.4, r, L, 0.0, 0.0, d);
        EXPECT_EQ(d.z, 0.0) << t;
    }
    // Cartesian families have no polar form at the centre
    L = 2.0;
    polybasis(40, 2, 0, 1.0, 0.0, 0.0, 0.0, r, L, 0.0, 0.0, d);
    EXPECT_EQ(d.zrr, 0.0);
    // The term is (x / 2)^2, whose second x derivative is 2/4 = 0.5 even at the centre, while the
    // polar derivative stays zero there.
    EXPECT_EQ(d.zxx, 0.5);
}

}  // namespace
}  // namespace marvex
