// The fitted polynomials of a slot on the points of an array (data kind 20). The basis of
// every point is evaluated once per request and slot; each case is then a product of that
// basis with the case's coefficients. The values are those of `polypoint` at each point
// (to rounding): (0, 0, W, atan dW/dy, -atan dW/dx, atan d2W/dxdy).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "arrays/pointvalues.hpp"
#include "surface/polypoint.hpp"

namespace marvex {

struct PolyArrayBasis {
    std::int64_t npts = 0;
    int ncol = 0;
    bool slopes = false;           // the slope columns are held (the rotations are formed)
    std::vector<int> place;        // coefficient place of each column (2i cosine, 2i+1 sine of term i)
    std::vector<double> z, zx, zy, zxy;  // npts x ncol, column-major
};

// The basis of the fit `fit` (its coefficients are not read) at the points (x[i], y[i]).
// Without slopes only the values are held, and the rotations come out 0.
PolyArrayBasis polyarraybasis(const PolyFitAt& fit, std::span<const double> x, std::span<const double> y,
                              bool slopes);

// The polynomial of one case (coef: its coefficients by place, scaled by lambda as in
// polypoint) at every point of the basis; out receives npts vectors.
void polyarrayeval(const PolyArrayBasis& b, std::span<const double> coef, double lambda, std::vector<ArrVec>& out);

}  // namespace marvex
