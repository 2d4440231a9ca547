// Small inline helpers shared by the polynomial evaluators: integer powers and Horner
// evaluation of a polynomial with its first and second derivatives.
#pragma once

namespace marvex {

// A one-variable function value with its first and second derivatives.
struct Deriv1 {
    double v = 0.0, d = 0.0, dd = 0.0;
};

// A two-variable function value with its first and second derivatives.
struct Deriv2 {
    double f = 0.0, fu = 0.0, fv = 0.0, fuu = 0.0, fvv = 0.0, fuv = 0.0;
};

// x^k for k >= 0 by repeated squaring (k = 0 gives 1, also for x = 0).
inline double ipow(double x, int k)
{
    double result = 1.0;
    while (k > 0) {
        if (k & 1) result *= x;
        x *= x;
        k >>= 1;
    }
    return result;
}

// Value and derivatives at x of sum_{i=0..deg} c[i] x^i (ascending coefficients).
inline Deriv1 horner(const double* c, int deg, double x)
{
    Deriv1 p;
    if (deg < 0) return p;
    p.v = c[deg];
    double half2 = 0.0;
    for (int i = deg - 1; i >= 0; --i) {
        half2 = half2 * x + p.d;
        p.d = p.d * x + p.v;
        p.v = p.v * x + c[i];
    }
    p.dd = 2.0 * half2;
    return p;
}

}  // namespace marvex
