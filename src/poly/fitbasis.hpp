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
#include <memory>
#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

// Storage of a basis: left uninitialised when created (every entry is written by the
// evaluation), in large pages where the system offers them (a basis of a million points
// is hundreds of megabytes, and faulting it in by small pages costs more than evaluating
// it), and kept from one slot to the next when it is large enough.
struct FitBuffer {
    struct Free {
        void operator()(double* q) const;
    };
    std::unique_ptr<double[], Free> p;
    std::size_t n = 0, cap = 0;

    void ensure(std::size_t size);
    double* data() { return p.get(); }
    const double* data() const { return p.get(); }
    std::size_t size() const { return n; }
    bool empty() const { return n == 0; }
};

struct FitBasis {
    std::int64_t npts = 0;
    int ncol = 0;
    FitBuffer b;        // npts x ncol, column-major: b[j + npts*col]
    FitBuffer gr, gt;   // radial and tangential slope rows (slope fits only)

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
