// One term of one polynomial family, times its coefficient(s), at one point: `polybasis`.
//
// The prescribed surfaces (gsurf), the evaluation of fitted polynomials on grids, arrays,
// rays and equations, and the fitters' design matrices all evaluate terms through here.
// The family follows from the `polytype` code t; the normalisation (amplitude or RMS)
// from its parity. Derivatives are with respect to the surface coordinates (the
// normalisation lengths are divided out); the outputs come in both Cartesian and polar
// form. Nothing is allocated and no state is kept.
#pragma once

#include "shapes/shapederivs.hpp"

namespace marvex {

// Evaluates term (n, m) of code t with cosine (or only) coefficient a and sine coefficient
// b at the surface point (x, y) (for grazing-incidence codes: axial position and angle in
// degrees). L is the normalisation length and L6 the second length (y length of the
// Legendre, Chebyshev and elliptical Zernike terms, obscuration ratio of the annular
// Zernike terms); q is the Q-bfs factor. r receives sqrt(x^2 + y^2). For codes below 50 a
// zero L is taken as 1 and written back. A code without terms, or a zero length that a
// term would divide by, leaves every output 0.
void polybasis(int t, int n, int m, double a, double b, double x, double y, double& r,
               double& L, double L6, double q, ShapeDerivs& d);

}  // namespace marvex
