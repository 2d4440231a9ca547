// The random line-of-sight response of one pass, split into jitter (motion within one
// exposure of the sensor) and drift (motion between exposures) by the weight of each
// frequency step for the integration time: the response PSDs, their spectral moments,
// the PSD peaks, N-sigma values, zero crossings and the share of every mode.
#pragma once

#include <array>
#include <vector>

#include "dynamics/losharm.hpp"

namespace marvex {

// The jitter weight of frequency f (Hz) for the integration time t (s): 1 − (sin πft/πft)²,
// 1 at a frequency of 0 or when t is 0; a negative t keeps prev (the run starts at 0).
double losjitterweight(double t, double f, double prev);

inline constexpr int kLosJitter = 0, kLosDrift = 1;

struct LosRandAcc {
    bool drift = false;  // the integration time is not 0
    // Totals, per part (jitter, drift), kind (displacement, velocity, acceleration), component.
    std::array<std::array<LosVec, 3>, 2> prev{};
    std::array<std::array<std::array<std::array<double, 4>, kLosComps>, 3>, 2> mom{};  // orders 0, 1, 2, 4
    std::array<LosVec, 2> peak{}, peakfreq{};  // displacement PSD peaks of the total
    // Per mode and part: the previous displacement PSD and its zeroth moment (the mode
    // shares are all that is reported of a mode).
    std::vector<std::array<LosVec, 2>> modeprev, modem0;
    void reset(int ndt, bool withdrift);
};

// Step at frequency f with width df, input PSD s and jitter weight w: jit and drf receive
// the displacement PSDs of the total (drf only when the drift is on).
void losrandstep(LosRandAcc& a, const LosStepOut& st, double f, double df, double s, double w, LosVec& jit,
                 LosVec& drf);

struct LosRandPart {
    LosVec d{}, z{}, v{}, a{};       // N-sigma displacement, zero crossings, N-sigma velocity, acceleration
    std::vector<LosVec> share;       // per mode, percent of the modal variances
};

struct LosRandSummary {
    std::array<LosRandPart, 2> part;  // jitter, drift
};

LosRandSummary losrandsummary(const LosRandAcc& a, double nsigma);

}  // namespace marvex
