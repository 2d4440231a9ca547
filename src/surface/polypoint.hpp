// The surface deformation that a fitted polynomial of one load case describes, at one point
// of a surface slot, in the six-component form of the interpolated FE results (normal
// displacement and the rotations that follow from its slopes).
#pragma once

#include <span>

#include "shapes/termtab.hpp"

namespace marvex {

// The fit of one slot and one case as polypoint reads it.
struct PolyFitAt {
    int ptype = 0;                       // polynomial family code of the slot's fit
    int nt = 0;                          // fitted terms
    double l1 = 1.0, l2 = 0.0;           // the two normalisation lengths
    std::span<const TermRow> terms;      // at least nt rows: n, m, cosine factor a, sine factor b
    std::span<const double> coef;        // at least 2 nt: cosine coefficient of term i at 2i-2, sine at 2i-1
};

// out: T1, T2 (0), T3 = W, R1 = atan(dW/dy), R2 = -atan(dW/dx), R3 = atan(d2W/dxdy). The
// coefficients are scaled by the wavelength lambda. No terms: six zeros.
void polypoint(const PolyFitAt& fit, double x, double y, double lambda, double* out);

}  // namespace marvex
