// The per-surface values that the shape routines read: prescribed shape code, shape
// parameters, prescribed polynomial coefficients and the normalisation of the surface.
//
// The surface set-up fills one SurfShape per surface slot from the surface table
// (geomprm from the SURGEOM values, polycoef from the SURPOLY entries placed by polyidx,
// normrad and dscale from the surface's nodes); gsurf and slump only read it.
#pragma once

#include <array>
#include <string_view>

namespace marvex {

// Capacity of a surface's prescribed coefficient list (positions 1..kMaxPolyCoef).
inline constexpr int kMaxPolyCoef = 100;

struct SurfShape {
    int geomtype = 0;  // `polytype` code of the prescribed shape
    // 1 base radius R (0 flat), 2 conic k (x conic; OGIVE: axial position of the widest
    // point), 3 y radius Ry, 4 y conic ky, 5 normalisation length L5 (0: use normrad),
    // 6 second length L6. Element 0 is unused so the indices read as the card fields.
    std::array<double, 7> geomprm{};
    std::array<double, kMaxPolyCoef + 2> polycoef{};  // positions 1..kMaxPolyCoef
    int npolycoef = 0;
    double normrad = 0.0;  // normalising radius of the surface
    double dscale = 0.0;   // curvature of the sphere through vertex and edge point
};

// The normalisation length the polynomial terms use: L5, or normrad when L5 is 0.
inline double normlength(const SurfShape& s)
{
    return s.geomprm[5] != 0.0 ? s.geomprm[5] : s.normrad;
}

// Checks the lengths the surface's terms divide by, once normrad is known: "" when they
// are usable, otherwise what is wrong, for the set-up's message that names the surface
// (a zero second length of an elliptical Zernike, Legendre or Chebyshev surface, a zero
// normalisation length of an anamorphic or toroidal surface, an obscuration ratio outside
// [0, 1)).
std::string_view shapelengthproblem(const SurfShape& s);

}  // namespace marvex
