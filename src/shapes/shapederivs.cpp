// Chain-rule conversions between the Cartesian and polar shape outputs.
#include "shapes/shapederivs.hpp"

namespace marvex {

// Reads only the polar slopes and curvatures and writes only the Cartesian ones, leaving z alone.
// It divides by r without a test, so the caller must exclude the axis. For z = r^2, zr = 2r and
// zrr = 2 make radial 2, giving zxx = zyy = 2 and zxy = 0.
void polartocart(double r, double c, double s, ShapeDerivs& d)
{
    double ri = 1.0 / r;
    double radial = d.zr * ri + d.ztt * ri * ri;  // z_r/r + z_tt/r^2
    double mixed = d.zrt * ri - d.zt * ri * ri;   // z_rt/r - z_t/r^2
    d.zx = d.zr * c - d.zt * s * ri;
    d.zy = d.zr * s + d.zt * c * ri;
    d.zxx = d.zrr * c * c + radial * s * s - 2.0 * s * c * mixed;
    d.zyy = d.zrr * s * s + radial * c * c + 2.0 * s * c * mixed;
    d.zxy = (d.zrr - radial) * s * c + mixed * (c * c - s * s);
}

void carttopolar(double r, double c, double s, ShapeDerivs& d)
{
    if (r <= kPolarTiny) {
        d.zr = d.zt = d.zrr = d.ztt = d.zrt = 0.0;
        return;
    }
    double radial = d.zx * c + d.zy * s;
    d.zr = radial;
    d.zt = r * (d.zy * c - d.zx * s);
    d.zrr = d.zxx * c * c + 2.0 * d.zxy * s * c + d.zyy * s * s;
    // The last term comes from the turning of the radial direction with theta: the plane z = x has
    // no curvature, yet its ztt is -r c.
    d.ztt = r * r * (d.zxx * s * s - 2.0 * d.zxy * s * c + d.zyy * c * c) - r * radial;
    d.zrt = r * ((d.zyy - d.zxx) * s * c + d.zxy * (c * c - s * s)) - d.zx * s + d.zy * c;
}

}  // namespace marvex
