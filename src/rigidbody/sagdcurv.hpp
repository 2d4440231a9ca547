// Conic sag with its slopes, curvatures and derivatives with respect to the curvature
// (`sagdcurv`). The curvature-change fits compare the base conic of a surface with the
// conic of a changed radius at every node and solve for the change by Newton iteration;
// this gives them everything they need at one point of the surface's vertex frame. Only
// the base conic enters: aspheric terms are not part of it.
#pragma once

namespace marvex {

struct SagDerivs {
    double z = 0.0;    // sag
    double zr = 0.0;   // dz/dr
    double zrr = 0.0;  // d2z/dr2
    double zc = 0.0;   // dz/dc, c = 1/R
    double zcc = 0.0;  // d2z/dc2
    double zxc = 0.0;  // d2z/(dx dc)
    double zyc = 0.0;  // d2z/(dy dc)
    double zx = 0.0;   // dz/dx
    double zy = 0.0;   // dz/dy
    double zxx = 0.0;  // d2z/dx2
    double zyy = 0.0;  // d2z/dy2
    double zxy = 0.0;  // d2z/(dx dy)
};

// The conic of radius R and conic constant k at (x, y). |R| <= 1e-20 (a flat base) and
// points at the vertex give all zeros; a point at or beyond the edge of the conic's
// defined region takes the values of the closed forms with the root set to 0.
SagDerivs sagdcurv(double x, double y, double radius, double conic);

}  // namespace marvex
