// The system wavefront error (WFE) of a harmonic or random dynamics run (`syswfe`): for
// every linear optics model (LOM) the system analysis left on the LOM scratch channel, the
// per-mode system WFE coefficients are combined with the complex modal factors of every
// frequency step into the complex coefficient response of each mode alone and of all modes
// together; each is reduced to the WFE RMS that is largest over one cycle of the motion.
// A random run turns these into PSDs, spectral moments, N-sigma values, zero crossings and
// the share of every mode, with the fitting error each mode carries into the result. The
// outputs (screen, report, the system rows of the response files, the summary lines, the
// mode-contribution file and the optional check file) are in dynwfereport.hpp.
#pragma once

#include <complex>
#include <span>
#include <vector>

#include "dynamics/fitmodes.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;

struct DynWfeIn {
    int nm = 0;                        // modes
    int ns = 0;                        // frequency steps
    int ncmax = 0;                     // capacity of the system coefficient tables
    std::span<const int> modeno;       // mode number of every case
    std::span<const double> modefreq;  // natural frequency of every case, Hz
    const ErrNetTable* errnet = nullptr;
    const RunBanner* banner = nullptr;  // the identification block of the N-sigma table
};

// The WFE RMS of coefficients with magnitudes a, phases phi (radians) and RMS weights w at
// the phase of the motion where it is largest. The RMS at phase t is
// R(t)^2 = sum_c (w_c a_c cos(t + phi_c))^2, whose largest value lies at
// psi = -arg(sum_c w_c^2 a_c^2 e^(2 i phi_c)) / 2. r is max(R(psi), R(psi + pi/2)) (the
// second only when strictly larger), r2 = R(psi + pi/2), phase the phase of r (0 to 2 pi)
// and psi90 = psi + pi/2 (0 to 2 pi).
struct WfePeak {
    double r = 0.0, r2 = 0.0, phase = 0.0, psi90 = 0.0;
};
WfePeak wfepeak(std::span<const double> a, std::span<const double> phi, std::span<const double> w);

// Magnitude and phase (0 <= phase < 2 pi) of a complex response.
void wfemagphase(std::complex<double> c, double& a, double& phi);

void syswfe(RunContext& ctx, const DynWfeIn& in);

}  // namespace marvex
