// The system wavefront analysis (`sysanal`): for every linear optics model (LOM) of the
// run, one field point and wavelength each, the model's sensitivities are obtained (from
// the optics program once per run, or from the LOM file per model), optionally written to
// the LOM matrix file, and turned with the surface results of the current stage into the
// system wavefront polynomials; the per-model report tables, coefficient and RMS summary
// rows and the LOM scratch records follow. ModelsOnly (the equation stage) only obtains the
// models, writes the LOM matrix file and the wavefront design equations of each model.
#pragma once

#include <span>

#include "poly/fitreportinfo.hpp"
#include "syswfe/calclom.hpp"
#include "syswfe/syspoly.hpp"
#include "syswfe/writewfeeqn.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;

// What one call does: the analysis of the stage, or (the equation stage) the models only.
enum class SysAnalMode : int {
    Analysis = 1,
    ModelsOnly = -1,
};

struct SysAnalInput {
    SysAnalMode mode = SysAnalMode::Analysis;
    int mxz = 0;                         // polynomial planes per slot (the term-table size)
    const SysStageData* data = nullptr;  // the stage's surface results (slots 1..nsurf)
    std::span<const FitCaseInfo> cases;  // per case: id, source, scale, titles
    int lincomb = 0;                     // 1: the disturbance cases are linear combinations
    const RunBanner* banner = nullptr;
    GetLomCall getlom = GETLOM;          // the optics program's model request
    WfeEqnSetup* eqn = nullptr;          // ModelsOnly: what the wavefront equations need
};

// Runs the analysis; returns the number of system columns (2 * nzpsys).
int sysanal(RunContext& ctx, const SysAnalInput& in);

}  // namespace marvex
