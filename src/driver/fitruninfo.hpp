// The run data the fit listings and coefficient files print, gathered from the run
// records for the linear and the nonlinear fitting paths alike.
#pragma once

#include "poly/fitreportinfo.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// Banner, run options, value and unit labels, and one entry per disturbance case.
FitRunInfo fitruninfo(const RunContext& ctx, const DriverState& ds);

}  // namespace marvex
