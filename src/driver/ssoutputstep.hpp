// The driver's state-space step of a dynamics run: hands the modes, their rigid-body
// motions, curvature changes, line-of-sight coefficients and fitted polynomials to the
// state-space model and writes the closing report line.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void ssoutputstep(RunContext& ctx, DriverState& ds);

}  // namespace marvex
