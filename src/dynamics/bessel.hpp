// Bessel functions of the first kind of integer order, J0, J1 and J_n, for the harmonic
// jitter MTF. Thin named wrappers over std::cyl_bessel_j, which takes only arguments of 0 and
// above: a negative argument goes through J_n(-x) = (-1)^n J_n(x). Every order n >= 0 is
// valid. The library's values are reliable for any order while the argument is at most
// 1000; above that it switches to an asymptotic form that only holds for orders well below
// the argument (callers that sum orders up to the argument stay at or below 1000).
#pragma once

namespace marvex {

double bessj0(double x);
double bessj1(double x);
double bessj(int n, double x);

}  // namespace marvex
