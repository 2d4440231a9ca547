// Product Legendre term with slope.
#include "poly/legxy.hpp"

#include <cmath>

#include "shapes/productpoly.hpp"

namespace marvex {

// Multiplies two Legendre polynomials and combines their derivatives along a direction in the
// plane, with optional scaling; both results are set to 0 ahead of the order check, so a negative
// order returns defined zeros.
void legxy(int flag, int n, int m, double u, double v, double theta, double& value,
           double& slope)
{
    value = 0.0;
    slope = 0.0;
    if (n < 0 || m < 0) return;
    Deriv1 pu = legendrepoly(n, u);
    Deriv1 pv = legendrepoly(m, v);
    double th = theta * 0.017453292519943295;
    value = pu.v * pv.v;
    slope = pu.d * pv.v * std::cos(th) + pu.v * pv.d * std::sin(th);
    if (flag == 1) {
        double f = std::sqrt(2.0 * n + 1.0) * std::sqrt(2.0 * m + 1.0);
        value *= f;
        slope *= f;
    }
}

}  // namespace marvex
