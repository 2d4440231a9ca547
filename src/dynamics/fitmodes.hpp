// Mode-shape fitting of a dynamics run (`fitmodes`): how much of each mode shape the optical
// description of each surface misses. The driver fits every mode with the surfaces' own
// polynomials (the ordinary fitting stage) between `fitmodesbegin` and `fitmodes`; fitmodes
// then reads the two blocks of mode-shape RMS values on the RMS scratch channel (before and
// after the rigid-body subtraction, FE units) and turns them, with the fit's residual RMS,
// into ErrPol (the share of the RMS after subtraction that the polynomials leave) and ErrNet
// (the share of the RMS as read that rigid-body terms and polynomials together leave), in
// percent. ErrNet goes on to the system wavefront error of the run.
#pragma once

#include <span>
#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

// The announcement: the screen line and, above DIAGPRT STD, the report banner.
void fitmodesbegin(RunContext& ctx);

struct FitModesIn {
    int nslot = 0;
    int ndt = 0;                         // modes
    std::span<const int> modeno;         // mode number of every case
    std::span<const double> modefreq;    // natural frequency of every case, Hz
    std::span<const FitSlotResult> fits; // the fit of every slot (index slot-1), residual RMS in plane 5
};

// The table of ErrNet, slot-major: errnet[(slot-1)*ndt + (mode-1)].
struct ErrNetTable {
    int nslot = 0, ndt = 0;
    std::vector<double> v;
    double at(int slot, int mode) const
    {
        return v[static_cast<std::size_t>(slot - 1) * static_cast<std::size_t>(ndt) + static_cast<std::size_t>(mode - 1)];
    }
};

// Reads both RMS blocks (nslot x ndt records each) from the start of the RMS scratch
// channel, fills errnet and, above DIAGPRT STD, writes one table per slot. A channel that
// is not open or holds fewer records stops the run naming the scratch file and the counts.
void fitmodes(RunContext& ctx, const FitModesIn& in, ErrNetTable& errnet);

}  // namespace marvex
