// The MTF of image motion at one spatial frequency: Gaussian random jitter, and a sinusoidal
// motion seen over a sensor exposure (the modulus of the exposure average of the optical
// transfer function exp(-i 2 pi nu d(t))). Both take the motion and the spatial frequency in
// the same MTF unit (a length or an angle), so translations and rotations are treated alike.
#pragma once

namespace marvex {

// Values of the Gaussian jitter MTF below this (1e-20 held in single precision) are 0.
inline constexpr double kJitterMtfFloor = 9.999999682655225e-21;

// exp(-2 pi^2 nu^2 s^2) for the jitter s, or 0 below kJitterMtfFloor.
double gaussjittermtf(double nu, double s);

// A sinusoidal motion of amplitude a at spatial frequency nu gives x = 2 pi nu a. With
// `exposure` false (no integration time, or more than five cycles of the motion per
// exposure) the MTF is |J0(x)|, the long-exposure value. With `exposure` true it is the
// average over an exposure of p = f T cycles of the motion centred on a zero crossing,
// |J0(x) + sum_k J_2k(x) sin(2 k pi p) / (k pi p)|, summed until the order passes x and the
// terms vanish; p = 0 (no motion within the exposure) gives 1.
double harmjittermtf(double x, double p, bool exposure);

// The same exposure average by quadrature, |(1/phi) integral_0^phi cos(x sin t) dt| with
// phi = pi |p|, on panels of at most 1.5 radians of phase. Used where the Bessel series
// cannot be summed reliably (x above 1000). When the motion sweeps so many cycles within
// the exposure that the panels would exceed two million, the average is within about
// 1e-3 of 0 and |J0(x)| is returned.
double exposureavgmtf(double x, double p);

}  // namespace marvex
