// Radial polynomials of the Zernike families: the standard (and Fringe) Zernike radial
// polynomial `zernrad` and the annular Zernike radial polynomials `azrnterm`.
//
// Both take the normalisation flag of the type code (0 amplitude form, 1 RMS form) and
// return the value with its first and second derivatives with respect to the normalised
// radius. The standard radial coefficients are computed once per (n, m) from an exact
// binomial recurrence (no factorials of large numbers) and kept in a read-only table.
#pragma once

#include "shapes/polyeval.hpp"

namespace marvex {

// R_n^m(rho) with R', R''. Pairs that are not Zernike terms (m < 0, m > n, n - m odd)
// give 0. Flag 1 scales by sqrt(n+1) for m = 0 and sqrt(2(n+1)) for m > 0.
Deriv1 zernrad(int flag, int n, int m, double rho);

// Annular Zernike radial polynomial for obscuration ratio eps (0 <= eps < 1), defined for
// n <= 6 (every other pair gives 0). Flag 1 returns the RMS-orthonormal form over the
// annulus; flag 0 divides by sqrt(n+1) (m = 0) or sqrt(2(n+1)) (m > 0).
Deriv1 azrnterm(int flag, int n, int m, double rho, double eps);

}  // namespace marvex
