// Bessel functions of the first kind (see bessel.hpp).
#include "dynamics/bessel.hpp"

#include <cmath>

namespace marvex {

double bessj(int n, double x)
{
    if (n < 0) return (n % 2 == 0 ? 1.0 : -1.0) * bessj(-n, x);  // J_-n = (-1)^n J_n
    if (std::isnan(x)) return x;
    const double v = std::cyl_bessel_j(static_cast<double>(n), std::fabs(x));
    return x < 0.0 && n % 2 == 1 ? -v : v;
}

double bessj0(double x)
{
    return bessj(0, x);
}

double bessj1(double x)
{
    return bessj(1, x);
}

}  // namespace marvex
