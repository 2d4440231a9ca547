// The coefficient table file <job>_cof1.csv (`cof1out`): every fitted term of every surface
// and disturbance case as one comma-separated line (case identification, surface id, the
// orders N and M, magnitude and phase, Anm and Bnm, and the RMS and P-V after the term),
// each surface's run of terms in a case headed by the RMS and P-V of the input surface
// ("inp") and, in actuator-correction runs, of the corrected surface ("act").
//
// The terms come from the coefficient records the fits append to the scratch channel 53.
// The scratch is read once and its records put in case order with a stable bucket, so the
// table costs one pass however many cases the run has; within a case the records keep the
// order the fits wrote them. Each call appends one block (header and body) to channel 57,
// which the driver has opened with the deck's title lines: in a DNDT run one block per
// wavelength pass, holding the records of that pass.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/codes.hpp"
#include "poly/fitreportinfo.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

// Per slot and case the six statistics of the fits: input RMS and P-V, input less rigid
// body RMS and P-V, and the RMS and P-V after the fit (FIT) or after the correction (ACT).
struct FitStatTab {
    int nslot = 0;
    std::int64_t ndt = 0;
    std::vector<double> v;  // ((slot-1)*ndt + case-1)*6 + col-1

    double at(int s, std::int64_t c, int col) const
    {
        if (s < 1 || s > nslot || c < 1 || c > ndt) return 0.0;
        return v[static_cast<std::size_t>(((s - 1) * ndt + (c - 1)) * 6 + (col - 1))];
    }
};

// The table of the fit results (index slot-1); slots without a fit hold zeros.
FitStatTab fitstattab(std::span<const FitSlotResult> fits, std::int64_t ndt);

struct Cof1Call {
    std::int64_t ndt = 0;
    SolType soltype = SolType::Fit;
    int iwave = 0;                       // wavelength number of the pass
    std::span<const FitCaseInfo> cases;  // subcase id, step number and step value per case
    std::span<const int> sids;           // surface id of each slot (index slot-1), companions included
    const FitStatTab* stats = nullptr;
};

// Appends one block to channel 57 from the records of channel 53. A record that cannot be
// read stops the run with a message naming the scratch file and line.
void cof1out(RunContext& ctx, const Cof1Call& call);

}  // namespace marvex
