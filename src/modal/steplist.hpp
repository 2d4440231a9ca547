// The analysis steps of a dynamics run: the frequencies of a harmonic or random run (from
// the FREQ cards, sorted, thinned and enriched around every natural frequency by FREQ4),
// or the times of a transient run (from the TSTEP entries, with the marks of the steps
// whose results are kept). Lists are sized from the data and grow as they are built.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace marvex {

struct RunContext;

struct StepList {
    std::int64_t mxf = 0;       // the list capacity the run reports ("Array size for freq list")
    std::vector<double> step;   // frequencies in Hz or times in s, step.size() steps
    std::vector<int> print;     // transient: 1 for a marked step (results kept), else 0
    int nmarked = 0;            // transient: the number of marked steps
    int count() const { return static_cast<int>(step.size()); }
};

// The FREQ cards (fa, fb, df per card).
struct FreqCards {
    std::span<const double> fstart, fend, fstep;
};

// The TSTEP entries (N, dt, NO per entry).
struct TstepEntries {
    std::span<const int> nsteps;
    std::span<const double> dt;
    std::span<const int> outskip;
};

// The described capacity of the frequency list: the steps of every FREQ card plus nfm per
// mode plus 10.
std::int64_t freqcapacity(const FreqCards& cards, int nmode, int nfm);

// The tolerance of the frequency list: dfreq times the span of the sorted list when dfreq is
// above 0, else the single-precision 0.001.
double freqtolerance(std::span<const double> sorted, double dfreq);

// The frequency steps: every FREQ card's points, sorted and thinned with the tolerance; with
// nfm >= 1 the band about each natural frequency (modefreq, damptotal per mode) is added and
// the list thinned again. Reports the capacity (DIAGPRT > 0) and, with DIAGPRT > 3, the
// steps; stops when the steps do not increase.
StepList buildfreqsteps(RunContext& ctx, const FreqCards& cards, int nfm, std::span<const double> modefreq,
                        std::span<const double> damptotal, double dfreq);

// The time steps from 0: each entry with N >= 1 and dt > 0 appends N steps of dt and marks
// every NO-th step from the last step before it; an output interval below 1 counts as 1.
StepList buildtimesteps(RunContext& ctx, const TstepEntries& entries);

// The FREQ4 bands: per natural frequency above tol the triple (f(1 - d), f, f(1 + d)); a
// mode within tol of a predecessor that has a band replaces that band.
std::vector<std::array<double, 3>> freqbands(std::span<const double> modefreq, std::span<const double> damptotal,
                                             double tol);

}  // namespace marvex
