// Product terms in two normalised coordinates: monomials `xyterm`, Legendre products
// `legendre` with the single Legendre polynomial `legendrep`, and Chebyshev products
// `chbyterm`. Derivatives are with respect to the normalised coordinates; the callers
// divide by the normalisation lengths.
#pragma once

#include "shapes/polyeval.hpp"

namespace marvex {

// u^n v^m. Variants: 0 XY; 1 XY1 (times sqrt(2n+1) sqrt(2m+1)); 2 AXY (|u|^n v^m);
// 3 XAY (u^n |v|^m); 4 AXAY and TILTED (|u|^n |v|^m). Negative orders give 0.
Deriv2 xyterm(int variant, int n, int m, double u, double v);

// P_n(u) P_m(v); flag 1 multiplies by sqrt(2n+1) sqrt(2m+1). Negative orders give 0.
Deriv2 legendre(int flag, int n, int m, double u, double v);

// P_n(u) with P' and P''; flag 1 multiplies by sqrt(2n+1) for m = 0, sqrt(2(2n+1)) for
// m > 0 and 0 for m < 0.
Deriv1 legendrep(int flag, int n, int m, double u);

// T_n(u) T_m(v); flag 1 multiplies by s1 s2. Negative orders give 0.
Deriv2 chbyterm(int flag, int n, int m, double u, double v, double s1, double s2);

// The one-variable factors, for callers that combine them themselves.
Deriv1 legendrepoly(int k, double w);   // P_k(w), by Bonnet's recurrence
Deriv1 chebyshevpoly(int k, double w);  // T_k(w), by the three-term recurrence

}  // namespace marvex
