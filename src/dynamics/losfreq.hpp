// The line-of-sight phase of a harmonic or random run (`freqresp`): the parent pass, with
// every surface moving as it does in each mode, then one pass per segment, in which the
// segment's parent surface moves with the segment's motion relative to it. Each pass
// superposes the modes at every frequency step, writes its lines, and in a random run
// splits the response into jitter and drift; the jitter MTF is estimated in the parent pass.
#pragma once

#include <array>
#include <complex>
#include <span>

namespace marvex {

struct RunContext;
struct LosCoefTab;

struct LosFreqIn {
    const LosCoefTab* coef = nullptr;
    std::span<const std::array<double, 6>> rbres;  // (slot-1)*ndt + mode-1, vertex frame
    std::span<const std::array<double, 2>> curv;   // (slot-1)*ndt + mode-1: dRoC, dCoC
    int ndt = 0;
    std::span<const int> modeno;
    std::span<const double> modefreq;
};

// freq and psd per step (psd 0 in a harmonic run), qf the factors q[step*ndt + mode].
void losfreqresp(RunContext& ctx, const LosFreqIn& in, std::span<const double> freq, std::span<const double> psd,
                 std::span<const std::complex<float>> qf);

}  // namespace marvex
