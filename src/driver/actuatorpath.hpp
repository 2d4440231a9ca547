// The actuator correction path of an ACT run: after the linear fitting path, the actuator
// influence functions are prepared (rigid-body fit and radial-growth correction), the
// constraint arrays created, every surface corrected by `actsolve`, and the corrected data
// and its residual go through the same outputs, rigid-body fit, curvature and polynomial
// fit as the input data did. The curvature change of the corrected surfaces is formed from
// the strokes and each influence function's own change; PARAM OLDROC NO and YES then fit
// it again from the corrected data, V18B keeps it.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void actuatorpath(RunContext& ctx, DriverState& ds);

}  // namespace marvex
