// One product Legendre term P_n(u) P_m(v) with its slope along a direction of the u-v
// plane (`legxy`), for the Legendre fits, the three-dimensional temperature fits and the
// actuator polynomial fits.
#pragma once

namespace marvex {

// flag 1 scales value and slope by sqrt(2n+1) sqrt(2m+1); theta is the slope direction in
// degrees from the u axis towards the v axis. The polynomials come from Bonnet's
// recurrence, so any order is exact to rounding and the slope is the true derivative at
// every coordinate, negative ones included. A negative order gives value and slope 0.
void legxy(int flag, int n, int m, double u, double v, double theta, double& value,
           double& slope);

}  // namespace marvex
