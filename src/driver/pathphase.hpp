// The path-integration branch of the driver (SOL DNDT, DNDS, BIRE, DNDE, AERO): the
// scratch channels of the lens layers, the integrator of the solution, then the outputs of
// the stored path differences (the fit of each lens surface, the optics files) and the
// common output stage.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void pathphase(RunContext& ctx, DriverState& ds);

}  // namespace marvex
