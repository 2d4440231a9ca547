// Fitted-polynomial value at a point (see polypoint.hpp).
#include "surface/polypoint.hpp"

#include <cmath>
#include <cstddef>

#include "shapes/polybasis.hpp"

namespace marvex {

// Sums the value and derivatives of the fitted terms at one point, each obtained from polybasis
// with scaled coefficients, and turns the summed slopes into angles. The two in-plane components
// stay zero.
void polypoint(const PolyFitAt& fit, double x, double y, double lambda, double* out)
{
    for (int c = 0; c < 6; ++c) out[c] = 0.0;
    int nt = fit.nt;
    if (nt <= 0) return;
    if (static_cast<std::size_t>(nt) > fit.terms.size()) nt = static_cast<int>(fit.terms.size());
    // Coefficients are used in whole pairs, so 5 of them allow 2 terms.
    if (2 * static_cast<std::size_t>(nt) > fit.coef.size()) nt = static_cast<int>(fit.coef.size() / 2);

    // The sums start at zero for every point.
    double w = 0.0, wx = 0.0, wy = 0.0, wxy = 0.0;
    for (int i = 0; i < nt; ++i) {
        const TermRow& t = fit.terms[static_cast<std::size_t>(i)];
        // With i counted from 0, the third term (i = 2) reads coef[4] and coef[5].
        double a = t.a * fit.coef[static_cast<std::size_t>(2 * i)] * lambda;
        double b = t.b * fit.coef[static_cast<std::size_t>(2 * i + 1)] * lambda;
        double r = 0.0, l1 = fit.l1;
        ShapeDerivs d;
        polybasis(fit.ptype, t.n, t.m, a, b, x, y, r, l1, fit.l2, 1.0, d);
        w += d.z;
        wx += d.zx;
        wy += d.zy;
        wxy += d.zxy;
    }
    out[2] = w;
    out[3] = std::atan(wy);
    out[4] = -std::atan(wx);
    out[5] = std::atan(wxy);
}

}  // namespace marvex
