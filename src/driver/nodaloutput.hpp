// The nodal result files of the run: the driver's tables handed to the nodal writers, at
// the common output stage (OUTNOD) and after the linear polynomial fit (OUTNODX).
#pragma once

#include "nodal/nodalfea.hpp"
#include "nodal/nodalpass.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// The driver's tables as the nodal writers read them; wvl is the evaluation-wavelength
// index (0 outside a wavelength loop).
NodalTables nodaltables(const RunContext& ctx, const DriverState& ds, int wvl);

// The FE-interface library calls of the ABAQUS nodal results, each status reported
// through ifacemsgs.
NodalFeaLayer nodfealayer(RunContext& ctx);

// Writes the nodal result files when OUTNOD is on.
void nodaloutput(RunContext& ctx, DriverState& ds, int wvl = 0);

// Writes the extra nodal result files after the linear fit when OUTNODX is on. In an
// actuator-correction run only the fit of the corrected data (actuatorstage) writes them.
void extranodaloutput(RunContext& ctx, DriverState& ds, bool actuatorstage = false);

}  // namespace marvex
