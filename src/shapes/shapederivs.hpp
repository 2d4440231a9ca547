// The eleven shape outputs shared by the sag of a surface and the polynomial terms, and the
// conversions between their Cartesian and polar forms.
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
void polartocart(double r, double c, double s, ShapeDerivs& d);

// Polar outputs from the Cartesian ones (the inverse chain rule, written out so that no
// matrix is inverted per call). At r <= kPolarTiny the polar form is singular and the
// polar outputs are 0.
void carttopolar(double r, double c, double s, ShapeDerivs& d);

}  // namespace marvex
