// Plate-bending cubics through corner values and corner slopes: the 9-term cubic of a
// triangle and the 12-term cubic of a quadrilateral, evaluated with their slopes and cross
// slope at a point. Used by the CUBIC interpolation method.
//
// The system of a face depends only on its corners; the right side on the case. A face's
// factored system (`TriPlate`, `QuadPlate`) is formed once and serves every point and case
// in it: a solve with the kept factors gives the coefficients a fresh solve gives, to the
// bit.
#pragma once

#include "common/linsolve.hpp"
#include "surface/interptrace.hpp"

namespace marvex {

struct CubicValue {
    double w = 0.0;    // value
    double wx = 0.0;   // dw/dx
    double wy = 0.0;   // dw/dy
    double wxy = 0.0;  // d2w/dxdy
};

// One face's plate system, n = N unknowns: the corners it is built on (its rows are formed
// again from them for the residual check) and the factors of its matrix.
template <int N>
struct PlateSystem {
    double u[N / 3], v[N / 3];  // corner coordinates
    double lu[N * N];           // the factors, column-major, leading dimension N
    int indx[N], keep[N], kp[N];
    int perm[N];  // the interchanges as a gather (pivotorder)
    ScaledLU f;
};

// The triangle's system in the given frame and in the frame turned by 90 degrees, where a
// system that is singular or inaccurate in the first is tried again.
struct TriPlate {
    PlateSystem<9> frame[2];
};

struct QuadPlate {
    PlateSystem<12> sys;
};

// xy: corner coordinates, x of corners 1..8 in xy[0..7], y in xy[8..15] (corners 1-3 of a
// triangle, 1-4 of a quadrilateral used).
void triplate(const double* xy, TriPlate& tp);
void quadplate(const double* xy, QuadPlate& qp);

// The triangle cubic at (px, py) (the corners' coordinates) for the corner values z,
// dw/dy sy and dw/dx sx. When the system is singular (or fails its residual check, 0.1) in
// the given frame it is retried in the frame turned by 90 degrees. Returns 1 (out
// untouched) when both attempts fail, else 0 with out set in the caller's frame. With a
// trace at print level DEBUG: the "Epsilon=" line of each attempt, the turn and the
// failure.
int tricubic(const TriPlate& tp, double px, double py, const double* z, const double* sy, const double* sx,
             CubicValue& out, const InterpTrace* trace = nullptr);
int tricubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
             CubicValue& out, const InterpTrace* trace = nullptr);

// The same for the 12-term cubic of a quadrilateral. Returns 1 (out untouched) when the
// solver reports the system singular or the solution fails its residual check (0.01): the
// caller then keeps its linear values. Else 0 with out set. With a trace above print level
// NONE the singular system and the failed check are reported (" Cubic Interpolation
// singular for grid=", " Epsilon check bad for grid="); at DEBUG the value line.
int quadcubic(const QuadPlate& qp, double px, double py, const double* z, const double* sy, const double* sx,
              CubicValue& out, const InterpTrace* trace = nullptr);
int quadcubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
              CubicValue& out, const InterpTrace* trace = nullptr);

}  // namespace marvex
