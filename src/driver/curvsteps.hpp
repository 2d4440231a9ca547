// The curvature step of the fitting paths: after the rigid-body subtraction (and, on the
// linear path, the second radial-growth correction) the change of radius of curvature,
// bias and power is found per surface and case by the method PARAM OLDROC chooses and,
// where the SUBT card asks for it, taken out before the polynomial fit. The results stay
// in ds.curv for the later phases.
#pragma once

#include <span>

#include "rigidbody/rbmode.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// Linear path. Dist: the input surface (OLDROC NO `droc3d`, YES `rocpower`, V18B
// `calcroc`), with the subtraction; Corrected: the actuator-corrected surface after its
// rigid-body fit (`droc3d` or `rocpower`, tables only; nothing for V18B, which keeps the
// curvature the correction formed from the strokes); Actuator: every actuator influence
// function by the method of Dist, into ds.actcurv, the table the correction superposes.
void curvstep(RunContext& ctx, DriverState& ds, RbMode mode);

// Nonlinear path, after the second deformed-position pass: OLDROC NO `nldroc3d`, YES
// `nlrocpower`, V18B nothing. defxyz holds the deformed positions (3, ngt, ndt): x, y, z
// of entry e in case lc at 3·((lc − 1)·ngt + (e − 1)), in the slot's VCID.
void nlcurvstep(RunContext& ctx, DriverState& ds, std::span<const double> defxyz);

}  // namespace marvex
