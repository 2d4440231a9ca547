// Radial terms of the asphere family: plain powers `asphterm` (ASPH, ASPHE and the toroid
// terms) and the Forbes polynomials `qconterm` (Q-con) and `qbfsterm` (Q-bfs).
//
// Each returns the value with its first and second derivatives with respect to the
// normalised radius u. A |u| of 1e-10 or less is taken as 0 and written back.
#pragma once

#include "shapes/polyeval.hpp"

namespace marvex {

// u^n; flag 1 multiplies by sqrt(n+1). Negative n gives 0.
Deriv1 asphterm(int flag, int n, double& u);

// Forbes Q-con term n: 1 for n = 0, 2u^2 - 1 for n = 2, u^4 Q_j(u^2) with
// Q_j(x) = P_j^(0,4)(2x - 1), j = (n-4)/2, for even n >= 4; odd n gives 0.
Deriv1 qconterm(int n, double& u);

// Forbes Q-bfs term n: 1 for n = 0, 2u^2 - 1 for n = 2, Q_j^bfs(x) x (1-x) / sqrt(1 - x q^2)
// with x = u^2, j = (n-4)/2 for n = 4, 6, ..., 14; odd n and n >= 16 give 0, and so does a
// point where 1 - x q^2 <= 0.
Deriv1 qbfsterm(int n, double& u, double q);

}  // namespace marvex
