// Zernike radial polynomials by a stable recurrence in the radial order.
//
// The power-sum form of R_n^m loses digits to cancellation as n grows (about 1e-6 at
// n = 30); the three-term recurrence in n at fixed m (the Jacobi polynomial recurrence in
// the radius) keeps rounding level at every order the fits use. The fitters build the
// whole table of one point at once; zernradrec gives one term for checks and callers.
#pragma once

#include <vector>

#include "shapes/polyeval.hpp"

namespace marvex {

// Radial polynomials R_n^m(rho) for m = 0..maxm and n = m, m+2, ..., maxn of one radius,
// with their first derivatives when asked. Entry (n, m) sits at index(n, m).
struct ZernRadTable {
    int maxn = -1, maxm = -1;
    std::vector<int> offset;       // first index of azimuthal order m
    std::vector<double> r, dr;     // values and derivatives
    std::vector<double> ka, kb, kc;  // per entry: R_n = (ka rho^2 + kb) R_{n-2} + kc R_{n-4}

    void size(int maxn, int maxm);
    int index(int n, int m) const { return offset[static_cast<std::size_t>(m)] + (n - m) / 2; }
    // Fills the table at rho (derivatives only when withslope).
    void eval(double rho, bool withslope);
};

// One unscaled (flag 0) or RMS-scaled (flag 1) term with derivatives (the second
// derivative from the differential equation of the radial polynomials).
Deriv1 zernradrec(int flag, int n, int m, double rho);

}  // namespace marvex
