// `freqresp`: the harmonic and random response of the optical surfaces in a dynamics run.
// It reads the frequency list and the modal factors of every mode from the modal-factor
// scratch channel, builds the input PSD of a random run, and for every surface slot (the
// DATUM excepted) superposes the modes at every step: the eleven surface components, their
// peaks and combined RMS, and in a random run the response PSDs, N-sigma values, zero
// crossings and mode shares. The results go to the report, the dynamics CSV files opened
// by `stateeqn`, the segment file, the summary files and the check file. A run that traces
// the line of sight then gets its line-of-sight response (losfreq).
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "dynamics/surfstep.hpp"
#include "report/reportfields.hpp"

namespace marvex {

struct RunContext;
struct ResultsArray;
struct LosCoefTab;

// The driver's tables that the response reads.
struct FreqRespIn {
    const ResultsArray* results = nullptr;      // normal displacement of every mode and grid entry
    std::span<const std::int32_t> slotofgrid;   // per grid entry: its surface slot
    std::span<const double> areawt;             // per grid entry: its area weight
    int nslot = 0;
    int ndt = 0;                                // modes
    int nstep = 0;                              // frequency steps on the scratch channel
    std::span<const std::array<double, 6>> modalrb;  // (slot-1)*ndt + mode-1, in the result frame
    std::span<const std::array<double, 2>> curv;     // (slot-1)*ndt + mode-1: dRoC, dCoC
    std::span<const int> modeno;                // mode number of every case
    std::span<const double> modefreq;           // natural frequency of every case, Hz
    RunStamp stamp;                             // the run stamp of the summary files
    // The line of sight (SYSLOS YES): the coefficients of every surface and the rigid-body
    // motion of every slot, (slot-1)*ndt + mode-1, in its vertex frame, segments relative
    // to their parent.
    const LosCoefTab* lostab = nullptr;
    std::span<const std::array<double, 6>> rbres;
};

// What the response found for one slot.
struct FreqRespSlot {
    int slot = 0;
    std::array<double, kSurfComps> peak{}, peakfreq{}, combrms{};
    RandSummary rand;  // random runs only
};

struct FreqRespResult {
    std::vector<double> freq, psd;
    std::vector<FreqRespSlot> slots;
};

// Reads nstep x nmode factor lines from the modal-factor scratch channel (rewound first):
// freq gets the step values, q the factors (q[step*nmode + mode]) in single precision. A
// missing or unreadable line stops the run naming the line.
void readmodalfactors(RunContext& ctx, int nmode, int nstep, std::vector<double>& freq,
                      std::vector<std::complex<float>>& q);

FreqRespResult freqresp(RunContext& ctx, const FreqRespIn& in);

}  // namespace marvex
