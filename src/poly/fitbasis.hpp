// The basis of one slot's fit: every solved coefficient's function at every node entry,
// evaluated once per slot and reused for every case, for the normal equations and for the
// residual left after each term.
//
// A point's whole basis comes out of one pass: the radial polynomials of all orders by
// their recurrences, the multiple angles by theirs, the one-dimensional Legendre and
// Chebyshev factors by theirs; the columns are then products of those tables. The values
// are those of `polybasis` for a unit coefficient, so a fit evaluated later through
// `polybasis` reproduces the fitted surface. Slope rows (radial and tangential) are made
// only for a slot with a slope weight.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/fittypes.hpp"

namespace marvex {

struct FitBasis {
    std::int64_t npts = 0;
    int ncol = 0;
    std::vector<double> b;        // npts x ncol, column-major: b[j + npts*col]
    std::vector<double> gr, gt;   // radial and tangential slope rows (slope fits only)

    const double* col(int c) const { return b.data() + static_cast<std::size_t>(npts) * static_cast<std::size_t>(c); }
};

// Evaluates the columns at the points (x, y, z in the slot's fit frame).
void buildbasis(const FitFamily& fam, const std::vector<FitColumn>& cols, const FitPoints& pts,
                bool slopes, FitBasis& out);

// One point's row (ncol values, and the slope rows when gr and gt are given): the same
// values buildbasis stores.
void basisrow(const FitFamily& fam, const std::vector<FitColumn>& cols, double x, double y,
              double z, double* row, double* gr, double* gt);

}  // namespace marvex
