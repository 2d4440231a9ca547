// Surface sag: conic, biconic and grazing-incidence base shapes plus prescribed terms.
//
// The base conic's curvature at the vertex is its true curvature 1/R (the slope-over-
// radius ratio c/sqrt(D) has a finite limit there), so callers that need curvatures at the
// centre of a surface get them right.
#include "shapes/gsurf.hpp"

#include <algorithm>
#include <cmath>

#include "shapes/polybasis.hpp"
#include "shapes/polyeval.hpp"
#include "shapes/polyidx.hpp"
#include "records/polytype.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// Serves two checks: a root argument D at or below it counts as the edge of the shape, where
// dividing by sqrt(D) would blow up, and a biconic radius this small counts as no curvature.
constexpr double kTinyD = 1e-20;

// Adds the prescribed polynomial terms of the surface (walked in list order).
void addterms(const SurfShape& s, double x, double y, ShapeDerivs& d)
{
    // d must already hold the base shape, since each term is accumulated onto it.
    const int t = s.geomtype;
    const bool paired = ispaired(t);
    const double L6 = s.geomprm[6];
    const double q = s.dscale * s.normrad;
    const int count = std::min(s.npolycoef, kMaxPolyCoef);
    for (int j = 1; j <= count; ++j) {
        int pos = j, n = 0, m = 0;
        bool placed = polyidx(PolyIdx::Orders, t, n, m, pos);
        double a = s.polycoef[static_cast<std::size_t>(j)], b = 0.0;
        // A term with m > 0 in a paired family owns two list positions, so j advances here, before
        // the zero test, and the sine coefficient is not read again as a term of its own. For
        // Zernike, position 2 gives n = 1, m = 1 and takes positions 2 and 3; the loop goes on at
        // 4.
        if (placed && paired && m > 0) b = s.polycoef[static_cast<std::size_t>(++j)];
        if (!placed || (a == 0.0 && b == 0.0)) continue;
        // L is fetched anew for each term because polybasis takes it by reference and may write 1
        // back.
        double r, L = normlength(s);
        ShapeDerivs term;
        polybasis(t, n, m, a, b, x, y, r, L, L6, q, term);
        addderivs(d, term);
    }
}

ShapeMiss conicpath(const SurfShape& s, double x, double y, ShapeDerivs& d)
{
    const double R = s.geomprm[1], k = s.geomprm[2];
    double r = std::sqrt(x * x + y * y);
    double c = 1.0, sn = 0.0;
    if (r > 0.0) c = x / r, sn = y / r;
    double z = 0.0, zr = 0.0, zrr = 0.0, zroverr = 0.0;
    if (R != 0.0) {
        double cv = 1.0 / R;
        double D = 1.0 - (1.0 + k) * cv * cv * r * r;
        // With R = 100 and k = 0, r = 101 gives D = 1 - 1.0201 < 0: the sphere does not reach that
        // far out.
        if (D < 0.0) return ShapeMiss::Outside;  // d stays all zero
        if (D <= kTinyD) {
            // At D = 0 the sag formula below reduces to this same z, while its slope would divide
            // by zero, so finite slopes stand in.
            z = cv * r * r, zr = 2.0 * cv * r, zrr = 2.0 * cv, zroverr = 2.0 * cv;
        } else {
            double sq = std::sqrt(D);
            // This form needs no division by 1 + k, so a paraboloid (k = -1) works too. For R =
            // 100, k = 0, r = 60: D = 0.64, sq = 0.8, z = 36 / 1.8 = 20 and zr = 0.0125 * 60 =
            // 0.75.
            z = cv * r * r / (1.0 + sq);
            zroverr = cv / sq;
            zr = zroverr * r;
            zrr = cv / (D * sq);
        }
    }
    d.z = z, d.zr = zr, d.zrr = zrr;
    d.zx = zr * c, d.zy = zr * sn;
    // Turns the radial curvature zrr and the tangential one zr/r into x and y. At r = 0 both equal
    // 1/R, so zxx = zyy = 1/R and zxy = 0.
    d.zxx = zrr * c * c + zroverr * sn * sn;
    d.zyy = zroverr * c * c + zrr * sn * sn;
    d.zxy = (zrr - zroverr) * sn * c;
    if (s.geomtype >= polytype::ZRN) addterms(s, x, y, d);
    return ShapeMiss::Valid;
}

ShapeMiss biconicpath(const SurfShape& s, double x, double y, ShapeDerivs& d)
{
    const int t = s.geomtype;
    const double R = s.geomprm[1], k = s.geomprm[2], Ry = s.geomprm[3], ky = s.geomprm[4];
    // A zero radius means no curvature along that axis, which makes a cylinder or a plane.
    double cx = std::abs(R) > kTinyD ? 1.0 / R : 0.0;
    double cy = std::abs(Ry) > kTinyD ? 1.0 / Ry : 0.0;
    double N = cx * x * x + cy * y * y;
    double D = 1.0 - (1.0 + k) * cx * cx * x * x - (1.0 + ky) * cy * cy * y * y;
    if (D < 0.0) return ShapeMiss::Outside;
    double Nx = 2.0 * cx * x, Ny = 2.0 * cy * y, Nxx = 2.0 * cx, Nyy = 2.0 * cy;
    if (D <= kTinyD) {
        d.z = N, d.zx = Nx, d.zy = Ny, d.zxx = Nxx, d.zyy = Nyy, d.zxy = 0.0;
    } else {
        // z = N / g with g = 1 + sqrt(D)
        double sq = std::sqrt(D), g = 1.0 + sq;
        double Dx = -2.0 * (1.0 + k) * cx * cx * x, Dy = -2.0 * (1.0 + ky) * cy * cy * y;
        double Dxx = -2.0 * (1.0 + k) * cx * cx, Dyy = -2.0 * (1.0 + ky) * cy * cy;
        // sx to sxy are the derivatives of sqrt(D), and therefore of g; the quotient rule for N /
        // g uses them below.
        double sx = Dx / (2.0 * sq), sy = Dy / (2.0 * sq);
        double sxx = Dxx / (2.0 * sq) - Dx * Dx / (4.0 * D * sq);
        double syy = Dyy / (2.0 * sq) - Dy * Dy / (4.0 * D * sq);
        double sxy = -Dx * Dy / (4.0 * D * sq);
        double g2 = g * g, g3 = g2 * g;
        d.z = N / g;
        d.zx = Nx / g - N * sx / g2;
        d.zy = Ny / g - N * sy / g2;
        d.zxx = Nxx / g - 2.0 * Nx * sx / g2 - N * sxx / g2 + 2.0 * N * sx * sx / g3;
        d.zyy = Nyy / g - 2.0 * Ny * sy / g2 - N * syy / g2 + 2.0 * N * sy * sy / g3;
        d.zxy = -Nx * sy / g2 - Ny * sx / g2 - N * sxy / g2 + 2.0 * N * sx * sy / g3;
    }
    double L = normlength(s);
    if (L == 0.0) L = 1.0;  // as the polynomial terms of codes below 50 take it
    if (t == polytype::ANAMOR) {
        const double u = x / L, v = y / L;
        // Coefficients come in pairs (AR, AP) for powers p = 2 to 5 of w: j = 3 gives p = 3 with
        // AR at 3 and AP at 4. An AP whose AR is 0 has no effect.
        for (int j = 1; j <= 7; j += 2) {
            int p = (j + 1) / 2 + 1;
            double AR = s.polycoef[static_cast<std::size_t>(j)];
            double AP = s.polycoef[static_cast<std::size_t>(j + 1)];
            if (AR == 0.0) continue;
            double w = (1.0 - AP) * u * u + (1.0 + AP) * v * v;
            double wx = 2.0 * (1.0 - AP) * u / L, wy = 2.0 * (1.0 + AP) * v / L;
            double wxx = 2.0 * (1.0 - AP) / (L * L), wyy = 2.0 * (1.0 + AP) / (L * L);
            // p is at least 2, so the power is never negative and w = 0 at the centre needs no
            // special case.
            double w2 = ipow(w, p - 2), w1 = w2 * w;
            d.z += AR * w1 * w;
            d.zx += AR * p * w1 * wx;
            d.zy += AR * p * w1 * wy;
            d.zxx += AR * (p * (p - 1.0) * w2 * wx * wx + p * w1 * wxx);
            d.zyy += AR * (p * (p - 1.0) * w2 * wy * wy + p * w1 * wyy);
            d.zxy += AR * p * (p - 1.0) * w2 * wx * wy;
        }
    } else if (t == polytype::XTOROID || t == polytype::YTOROID) {
        const int count = std::min(s.npolycoef, kMaxPolyCoef);
        for (int j = 1; j <= count; ++j) {
            double a = s.polycoef[static_cast<std::size_t>(j)];
            if (a == 0.0) continue;
            double r, Lt = L;
            ShapeDerivs term;
            // Position j holds the power j - 1, so the first coefficient is a constant offset.
            polybasis(t, j - 1, 0, a, 0.0, x, y, r, Lt, Lt, 0.0, term);
            d.z += term.z;
            d.zx += term.zx, d.zy += term.zy;
            d.zxx += term.zxx, d.zyy += term.zyy, d.zxy += term.zxy;
        }
    }
    double r = std::sqrt(x * x + y * y);
    double c = 1.0, sn = 0.0;
    if (r > 0.0) c = x / r, sn = y / r;
    // The polar outputs are derived once from the finished Cartesian sum, which is why the terms
    // above add only to the Cartesian slots.
    carttopolar(r, c, sn, d);
    return ShapeMiss::Valid;
}

ShapeMiss grazingpath(const SurfShape& s, double x, double y, ShapeDerivs& d)
{
    const double R = s.geomprm[1], k = s.geomprm[2];
    const double cv = R != 0.0 ? 1.0 / R : 0.0;
    const double phi = y * kDegToRad;
    double rho, drho = 0.0, d2rho = 0.0, X1 = 0.0, X2 = 0.0;
    ShapeMiss miss = ShapeMiss::Valid;
    if (s.geomtype == polytype::OGIVE) {
        // Subtracting sqrt(arg0) makes the radius 0 at x = 0. For R = 100, k = 60: x = 0 gives 80
        // - 80 = 0, and x = 60 gives 100 - 80 = 20.
        double arg1 = R * R - (k - x) * (k - x), arg0 = R * R - k * k;
        if (arg1 < 0.0 || arg0 < 0.0) return ShapeMiss::Outside;
        double rho1 = std::sqrt(arg1);
        rho = rho1 - std::sqrt(arg0);
        if (rho1 > kPolarTiny) {
            drho = (k - x) / rho1;
            d2rho = -1.0 / rho1 - (k - x) * (k - x) / (rho1 * rho1 * rho1);
        }
        // w equals |k - x|, so it vanishes at x = k, where the radius peaks and the inverse slope
        // X1 has no finite value.
        double w = std::sqrt(std::max(0.0, R * R - rho1 * rho1));
        if (w > kPolarTiny) {
            X1 = rho1 / w, X2 = 1.0 / w + rho1 * rho1 / (w * w * w);
        } else {
            miss = ShapeMiss::Vertical;
        }
    } else {
        // Conic profile rho^2 = 2 R x - (1 + k) x^2, with x measured from the vertex.
        double arg = (2.0 * R - (1.0 + k) * x) * x;
        if (arg < 0.0) return ShapeMiss::Outside;
        rho = std::sqrt(arg);
        if (rho > kPolarTiny) {
            drho = (R - (1.0 + k) * x) / rho;
            d2rho = -R * R / (rho * rho * rho);
        }
        double sarg = 1.0 - (1.0 + k) * cv * cv * rho * rho;
        // Rounding can push sarg slightly below 0 at the widest point, hence the guard. With R =
        // 100, k = 0, x = 100, rho is 100, sarg is 0 and the result is Vertical.
        double sq = sarg > 0.0 ? std::sqrt(sarg) : 0.0;
        if (sq > kPolarTiny) {
            X1 = cv * rho / sq, X2 = cv / (sarg * sq);
        } else {
            miss = ShapeMiss::Vertical;
        }
    }
    double cp = std::cos(phi), sp = std::sin(phi);
    double X1overrho = std::abs(rho) > kPolarTiny ? X1 / rho : 0.0;
    // The Cartesian slots describe the axial position as a function of the transverse coordinates,
    // resolved along phi, while z, zr and zrr describe the radius along the axis. These are plain
    // assignments, so they must precede addterms.
    d.zx = X1 * cp;
    d.zy = X1 * sp;
    d.zxx = X2 * cp * cp + X1overrho * sp * sp;
    d.zyy = X1overrho * cp * cp + X2 * sp * sp;
    d.zxy = (X2 - X1overrho) * sp * cp;
    addterms(s, x, y, d);
    // The prescribed terms are deviations of the radius from the base profile.
    d.z += rho;
    // Added rather than assigned, because addterms has already put the prescribed terms in these
    // slots.
    d.zr += drho;
    d.zrr += d2rho;
    return miss;
}

}  // namespace

ShapeMiss gsurf(const SurfShape& s, double x, double y, ShapeDerivs& d)
{
    // The paths leave some slots untouched and rely on this reset.
    d = ShapeDerivs{};
    const int t = s.geomtype;
    ShapeMiss miss = ShapeMiss::Valid;
    if (t == polytype::FLAT || t == polytype::FEA) return ShapeMiss::Valid;
    // The range test relies on the codes from BICONIC to YTOROID being consecutive.
    if (t >= polytype::BICONIC && t <= polytype::YTOROID) miss = biconicpath(s, x, y, d);
    else if (isgrazing(t)) miss = grazingpath(s, x, y, d);
    else miss = conicpath(s, x, y, d);
    // Only Outside clears the outputs; a Vertical result keeps its radius and the prescribed
    // terms.
    if (miss == ShapeMiss::Outside) d = ShapeDerivs{};
    return miss;
}

}  // namespace marvex
