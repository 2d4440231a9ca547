// Plate-bending cubics through corner values and corner slopes: the 9-term cubic of a
// triangle and the 12-term cubic of a quadrilateral, evaluated with their slopes and cross
// slope at a point. Used by the CUBIC interpolation method.
#pragma once

namespace marvex {

struct CubicValue {
    double w = 0.0;    // value
    double wx = 0.0;   // dw/dx
    double wy = 0.0;   // dw/dy
    double wxy = 0.0;  // d2w/dxdy
};

// xy: corner coordinates, x of corners 1..8 in xy[0..7], y in xy[8..15] (corners 1-3 used);
// (px, py) the point in the same coordinates; per corner the value z, dw/dy sy and dw/dx sx.
// When the system is singular (or fails its residual check, 0.1) in the given frame it is
// retried in the frame turned by 90 degrees. Returns 1 (out untouched) when both attempts
// fail, else 0 with out set in the caller's frame.
int tricubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
             CubicValue& out);

// The same for the 12-term cubic of a quadrilateral (corners 1-4). Returns 1 (out
// untouched) when the solver reports the system singular or the solution fails its residual
// check (0.01): the caller then keeps its linear values. Else 0 with out set.
int quadcubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
              CubicValue& out);

}  // namespace marvex
