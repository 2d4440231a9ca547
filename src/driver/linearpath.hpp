// The linear fitting path of the driver: after the results array is filled, the rigid-body
// fit of every surface and disturbance case, its tables, the rigid-body subtraction and the
// fit values the polynomial fit works on.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Runs the common preparation's rigid-body fit and the linear path's subtraction steps on
// ds.cases.results, leaving the motion in ds.rbres.
void linearpath(RunContext& ctx, DriverState& ds);

}  // namespace marvex
