// The nonlinear fitting path of the driver (SOL field 4 NL, NLTP or NLTG): deformed
// positions and the rigid-body solution at them in correction passes, the combination by
// optic, the rigid-body subtraction, the second correction, and the polynomial fit at the
// deformed positions.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Runs the path on ds.cases.results after the common preparation (the preliminary
// rigid-body fit in ds.rbres). Creates ds.defxyz, leaves the motion in ds.rbres and the
// fits in ds.fits.
void nonlinearpath(RunContext& ctx, DriverState& ds);

}  // namespace marvex
