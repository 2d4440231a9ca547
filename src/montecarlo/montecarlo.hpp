// The Monte Carlo tolerance analysis (`montecarlo`): on top of a FIT or ACT run, every
// random variable scales one load case about a nominal value; trial sets are drawn
// (uniform or normal, optionally constrained), each trial is evaluated as a linear
// superposition of per-unit influences (no fit per trial), and the analysis writes the
// trial sets (<job>_gam.csv), the trial results and statistics (<job>_mco.csv), the
// cumulative probability tables (<job>_cump.csv), the report tables and, by request, one
// optics program file per trial in <job>_montedir.
//
// Phases: settings and files; report header and variable table; the seed; case matching;
// the trial sets and the variables' statistics; the fitter's displacement-to-coefficient
// maps (once); the surface blocks in slot order (the DATUM slot has none); the
// line-of-sight and system wavefront-error blocks; the disposal of the result files; the
// per-trial optics files.
#pragma once

#include <cstdint>

#include "montecarlo/mcsurface.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct ZmxRun;

struct McInput {
    McRunData data;
    const CaseTab* cases = nullptr;
    int mxz = 1;                     // rows of the run's term table
    const ZmxRun* optics = nullptr;  // the run's tables for the optics writers
    std::uint64_t seed = 1;          // seed of the generator (the driver draws one per run)
};

void montecarlo(RunContext& ctx, const McInput& in);

}  // namespace marvex
