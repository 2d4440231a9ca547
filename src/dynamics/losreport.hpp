// The lines of the line-of-sight part of a harmonic or random run: the report sections,
// the line-of-sight sections of the dynamics response files, the segment, summary and
// check files, the mode-share file `<job>_losr_mode.csv` and the surface-contribution file
// `<job>_losr_surf.csv`. The drift lines of a pass are held back in memory and follow the
// jitter lines of the same pass in the random-response file.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "dynamics/losharm.hpp"
#include "dynamics/losrand.hpp"

namespace marvex {

struct RunContext;

struct LosOut {
    RunContext& ctx;
    bool rand = false;
    bool harmfile = false;  // OUTDYN field 1 SYS or ALL: the peak-over-phase rows (channel 92)
    bool randfile = false;  // field 2 SYS or ALL: the jitter PSD rows (channel 93)
    bool frfnfile = false;  // field 3 SURF or ALL, with field 4 MAG or IMAG (channel 94)
    bool imag = false;      // field 4 IMAG
    bool modefile = false;  // field 5 SYS or ALL: the mode shares of the jitter and drift PSD
    bool segfile = false, check = false, report = false, combrms = false;
    bool losrmode = false, losrsurf = false;
    int diag = 0;
    LosComp comp = LosComp::LiTv;  // OUTLOSR component
    int nsurf = 0;
    double nsigma = 1.0, inttime = 0.0;
    bool drift = false;
    std::vector<std::string> driftblock{};  // the drift lines of the current pass
};

// The switches of the run, from the options and the open channels.
LosOut losoutsetup(RunContext& ctx, bool rand, bool drift);

// Before the passes: the mode-share and surface files and the segment-file heading.
void loswritestart(LosOut& o, std::span<const int> modeno);

// The headings at the start of pass k (SID sid, slot label of a segment); parentjit are
// the parent pass's jitter N-sigma values (the first segment pass of a random run).
void loswritepasshead(LosOut& o, int k, int sid, std::string_view label, const LosVec& parentjit);

// The lines of one frequency step.
void loswritestep(LosOut& o, int k, double f, const LosStepOut& st, const LosVec& jit, const LosVec& drf);

struct LosPassPeaks {
    LosVec peak{}, freq{}, combrms{};
};

// After the last step of a pass: peaks, combined RMS and (random) the jitter and drift
// results. acc and rs are read only in a random run.
void loswritepassend(LosOut& o, int k, int sid, const LosPassPeaks& pk, const LosRandAcc& acc,
                     const LosRandSummary& rs, std::span<const int> modeno, std::span<const double> modefreq);

// At the end of the response: the mode-share and surface files are closed.
void loswriteend(LosOut& o);

}  // namespace marvex
