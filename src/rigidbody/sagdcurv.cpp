// Closed-form derivatives of z = c·r² / (1 + sqrt(1 − (1 + k)·c²·r²)) in r and c, split
// into x and y parts by the polar angle of the point.
#include "rigidbody/sagdcurv.hpp"

#include <cmath>

namespace marvex {

SagDerivs sagdcurv(double x, double y, double radius, double conic)
{
    SagDerivs d;
    if (std::fabs(radius) <= 1e-20) return d;
    if (std::fabs(x) < 1e-20 && std::fabs(y) < 1e-20) return d;
    const double s = x * x + y * y;
    if (s < 1e-20) return d;
    double r = 0.0, cs = 1.0, sn = 0.0;
    if (s != 1e-20) {
        r = std::sqrt(s);
        cs = x / r;  // cos and sin of the polar angle, without the trigonometric calls
        sn = y / r;
    }
    const double r2 = r * r;  // 0 at the vertex-like point s == 1e-20
    const double c = 1.0 / radius;
    const double ck = (1.0 + conic) * c;
    const double dd = 1.0 - ck * c * r2;
    double zrc = 0.0;
    if (dd > 1e-20) {
        const double u = std::sqrt(dd);
        const double u3 = u * u * u;
        d.z = c * r2 / (1.0 + u);
        d.zr = c * r / u;
        d.zrr = c / u3;
        d.zc = r2 / (u * (1.0 + u));
        d.zcc = ck * r2 * r2 * (1.0 + 2.0 * u) / (u3 * (1.0 + u) * (1.0 + u));
        zrc = r / u3;
    } else {
        // At or beyond the rim: the same expressions with the root taken as 0.
        d.z = c * r2;
        d.zc = r2;
        zrc = 2.0 * r;
    }
    d.zx = d.zr * cs;
    d.zy = d.zr * sn;
    d.zxc = zrc * cs;
    d.zyc = zrc * sn;
    const double q = r > 1e-20 ? d.zr / r : 0.0;
    d.zxx = d.zrr * cs * cs + q * sn * sn;
    d.zyy = r >= 1e-20 ? d.zrr * sn * sn + q * cs * cs : d.zxx;
    d.zxy = (d.zrr - q) * sn * cs;
    return d;
}

}  // namespace marvex
