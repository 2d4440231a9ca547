// The polynomial term dispatcher and the polar-family chain rule.
//
// Radial families (Zernike, annular Zernike, asphere) are evaluated in polar form and
// converted to Cartesian; product families (XY, Legendre, Chebyshev, elliptical Zernike,
// toroids) in Cartesian form and converted to polar. At the centre, where the polar form
// is singular, the Cartesian slopes and curvatures come from the term's Taylor expansion,
// so that they are the true derivatives there as well.
#include "shapes/polybasis.hpp"

#include <cmath>

#include "shapes/aspherepoly.hpp"
#include "records/polytype.hpp"
#include "shapes/productpoly.hpp"
#include "shapes/radialpoly.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// cos(m theta), sin(m theta) from cos(theta), sin(theta).
void multipleangle(int m, double c, double s, double& cm, double& sm)
{
    double cp = 1.0, sp = 0.0;  // angle 0
    cm = 1.0, sm = 0.0;
    if (m <= 0) return;
    cm = c, sm = s;
    for (int k = 1; k < m; ++k) {
        double cn = 2.0 * c * cm - cp, sn = 2.0 * c * sm - sp;
        cp = cm, sp = sm;
        cm = cn, sm = sn;
    }
}

// A radial term R(u) (a cos m theta + b sin m theta), u = r/L: polar outputs, then the
// Cartesian ones.
void polarterm(int m, double a, double b, const Deriv1& R, double L, double r, double c,
               double s, ShapeDerivs& d)
{
    double cm, sm;
    multipleangle(m, c, s, cm, sm);
    double C = a * cm + b * sm;
    double S = b * cm - a * sm;
    double Li = 1.0 / L;
    d.z = C * R.v;
    d.zr = C * R.d * Li;
    d.zrr = C * R.dd * Li * Li;
    d.zt = m * S * R.v;
    d.ztt = -static_cast<double>(m) * m * C * R.v;
    d.zrt = m * S * R.d * Li;
    if (r > kPolarTiny) {
        polartocart(r, c, s, d);
        return;
    }
    // Centre: only orders 0, 1 and 2 have slopes or curvatures there.
    double g1 = R.d * Li, g2 = R.dd * Li * Li;
    d.zx = d.zy = d.zxx = d.zyy = d.zxy = 0.0;
    if (m == 0) {
        d.zx = a * g1 * c, d.zy = a * g1 * s;
        d.zxx = d.zyy = a * g2;
    } else if (m == 1) {
        d.zx = a * g1, d.zy = b * g1;
    } else if (m == 2) {
        d.zxx = a * g2, d.zyy = -a * g2, d.zxy = b * g2;
    }
}

// A product term a f(u, v), u = x/Lx, v = y/Ly: Cartesian outputs (from the reciprocal
// lengths, so that a term costs no division).
void productterm(double a, const Deriv2& f, double Lxi, double Lyi, ShapeDerivs& d)
{
    double ax = a * Lxi, ay = a * Lyi;
    d.z = a * f.f;
    d.zx = ax * f.fu;
    d.zy = ay * f.fv;
    d.zxx = ax * Lxi * f.fuu;
    d.zyy = ay * Lyi * f.fvv;
    d.zxy = ax * Lyi * f.fuv;
}

// Grazing families: the axial and angular derivatives sit in the polar slots, and the
// Cartesian slots carry them resolved along the angle.
void grazingslots(double c, double s, ShapeDerivs& d)
{
    d.zx = d.zr * c;
    d.zy = d.zr * s;
    d.zxx = d.zrr * c;
    d.zyy = d.zrr * s;
    d.zxy = 0.0;
}

}  // namespace

void polybasis(int t, int n, int m, double a, double b, double x, double y, double& r,
               double& L, double L6, double q, ShapeDerivs& d)
{
    d = ShapeDerivs{};
    r = std::sqrt(x * x + y * y);
    if (t < polytype::LEG && L == 0.0) L = 1.0;
    // cos and sin of the polar angle (angle 0 at the origin)
    double c = 1.0, s = 0.0;
    if (r > 0.0) {
        double ri = 1.0 / r;
        c = x * ri, s = y * ri;
    }
    const int flag = normflag(t);

    if (t == polytype::XTOROID || t == polytype::YTOROID) {
        bool inx = t == polytype::XTOROID;
        double u = (inx ? x : y) / L;
        Deriv1 v = asphterm(0, n, u);
        d.z = a * v.v;
        (inx ? d.zx : d.zy) = a * v.d / L;
        (inx ? d.zxx : d.zyy) = a * v.dd / (L * L);
        carttopolar(r, c, s, d);
    } else if ((t >= polytype::ZRN && t <= polytype::ZFR1) || t == polytype::ZFE || t == polytype::ZFE1) {
        polarterm(m, a, b, zernrad(flag, n, m, r / L), L, r, c, s, d);
    } else if (t == polytype::EZRN || t == polytype::EZRN1) {
        // The ellipse maps onto the unit disk by (x/L, y/L6): the term is a standard
        // Zernike term of the mapped point.
        if (L6 == 0.0) return;
        double X = x / L, Y = y / L6;
        double rho = std::sqrt(X * X + Y * Y);
        double ce = 1.0, se = 0.0;
        if (rho > 0.0) ce = X / rho, se = Y / rho;
        ShapeDerivs e;
        polarterm(m, a, b, zernrad(flag, n, m, rho), 1.0, rho, ce, se, e);
        d.z = e.z;
        d.zx = e.zx / L, d.zy = e.zy / L6;
        d.zxx = e.zxx / (L * L), d.zyy = e.zyy / (L6 * L6), d.zxy = e.zxy / (L * L6);
        carttopolar(r, c, s, d);
    } else if (t == polytype::AZRN || t == polytype::AZRN1) {
        polarterm(m, a, b, azrnterm(flag, n, m, r / L, L6), L, r, c, s, d);
    } else if (t >= polytype::ASPH && t <= polytype::QBFS1) {
        double u = r / L;
        Deriv1 v;
        if (t <= polytype::ASPHE1) v = asphterm(flag, n, u);
        else if (t <= polytype::QCON1) v = qconterm(n, u);
        else v = qbfsterm(n, u, q);
        polarterm(0, a, 0.0, v, L, r, c, s, d);
    } else if (isxyfamily(t)) {
        int variant = t <= polytype::XAY ? t - polytype::XY : 4;
        double Li = 1.0 / L;
        productterm(a, xyterm(variant, n, m, x * Li, y * Li), Li, Li, d);
        carttopolar(r, c, s, d);
    } else if (t >= polytype::LEG && t <= polytype::CHBY1) {
        if (L == 0.0 || L6 == 0.0) return;
        double Li = 1.0 / L, L6i = 1.0 / L6;
        Deriv2 f = t <= polytype::LEG1 ? legendre(flag, n, m, x * Li, y * L6i)
                           : chbyterm(flag, n, m, x * Li, y * L6i, L, L6);
        productterm(a, f, Li, L6i, d);
        carttopolar(r, c, s, d);
    } else if (isflg(t)) {
        if (L == 0.0) return;
        double th = y * kDegToRad;
        double ct = std::cos(th), st = std::sin(th);
        Deriv1 P = legendrep(flag, n, m, x / L);
        double cm, sm;
        multipleangle(m, ct, st, cm, sm);
        double C = a * cm + b * sm, S = b * cm - a * sm;
        d.z = C * P.v;
        d.zr = C * P.d / L;
        d.zrr = C * P.dd / (L * L);
        d.zt = m * S * P.v;
        d.ztt = -static_cast<double>(m) * m * C * P.v;
        d.zrt = m * S * P.d / L;
        grazingslots(ct, st, d);
    } else if (isgrleg(t)) {
        if (L == 0.0 || L6 == 0.0) return;
        double th = y * kDegToRad;
        Deriv2 f = legendre(flag, n, m, x / L, y / L6);
        d.z = a * f.f;
        d.zr = a * f.fu / L;
        d.zt = a * f.fv / L6;
        d.zrr = a * f.fuu / (L * L);
        d.ztt = a * f.fvv / (L6 * L6);
        d.zrt = a * f.fuv / (L * L6);
        grazingslots(std::cos(th), std::sin(th), d);
    }
}

}  // namespace marvex
