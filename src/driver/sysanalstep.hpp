// The driver's steps of the system wavefront analysis: the output files and the LOM scratch
// records opened in the common preparation, and the analysis of the fit stage's surface
// results at the end of both fitting paths.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// With SYSWFE YES: `<job>_wfe_lom.csv` on 401 (OUTSENS), the LOM scratch records on 89,
// `<job>_cof_wfe.csv` on 402 (OUTSYS or PARAM CHECK), `<job>_sum_wfe.csv` on 403 (OUTSUM1
// or OUTSUM2).
void syswfefiles(RunContext& ctx);

// With SYSWFE YES: the system analysis (Analysis) of the fitted surfaces of the stage.
void sysanalstep(RunContext& ctx, DriverState& ds);

// The equation stage with EQNWFE YES: the system analysis of the models only, which writes the
// wavefront design equations of every model (needs SYSWFE YES; warns without it).
void sysanaleqnstep(RunContext& ctx, DriverState& ds);

}  // namespace marvex
