// The eleven shape outputs shared by the sag of a surface and the polynomial terms, and the
// conversions between their Cartesian and polar forms (inline: they run once per term and
// point).
//
// Order everywhere: z, dz/dx, dz/dy, d2z/dx2, d2z/dy2, d2z/dxdy, dz/dr, dz/dtheta, d2z/dr2,
// d2z/dtheta2, d2z/drdtheta. For grazing-incidence shapes the surface coordinates are the
// axial position and an angle, and z is a radius.
#pragma once

namespace marvex {

struct ShapeDerivs {
    double z = 0.0;
    double zx = 0.0, zy = 0.0;
    double zxx = 0.0, zyy = 0.0, zxy = 0.0;
    double zr = 0.0, zt = 0.0;
    double zrr = 0.0, ztt = 0.0, zrt = 0.0;
};

// Radius below which the polar angle carries no information (1/r is taken as 0).
inline constexpr double kPolarTiny = 1e-10;

inline void addderivs(ShapeDerivs& to, const ShapeDerivs& d)
{
    to.z += d.z;
    to.zx += d.zx, to.zy += d.zy;
    to.zxx += d.zxx, to.zyy += d.zyy, to.zxy += d.zxy;
    to.zr += d.zr, to.zt += d.zt;
    to.zrr += d.zrr, to.ztt += d.ztt, to.zrt += d.zrt;
}

// Cartesian outputs from the polar ones at radius r > kPolarTiny, c = cos(theta),
// s = sin(theta) (the chain rule).
inline void polartocart(double r, double c, double s, ShapeDerivs& d)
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

// Polar outputs from the Cartesian ones (the inverse chain rule, written out so that no
// matrix is inverted per call). At r <= kPolarTiny the polar form is singular and the
// polar outputs are 0.
inline void carttopolar(double r, double c, double s, ShapeDerivs& d)
{
    if (r <= kPolarTiny) {
        d.zr = d.zt = d.zrr = d.ztt = d.zrt = 0.0;
        return;
    }
    double radial = d.zx * c + d.zy * s;
    d.zr = radial;
    d.zt = r * (d.zy * c - d.zx * s);
    d.zrr = d.zxx * c * c + 2.0 * d.zxy * s * c + d.zyy * s * s;
    d.ztt = r * r * (d.zxx * s * s - 2.0 * d.zxy * s * c + d.zyy * c * c) - r * radial;
    d.zrt = r * ((d.zyy - d.zxx) * s * c + d.zxy * (c * c - s * s)) - d.zx * s + d.zy * c;
}

}  // namespace marvex
