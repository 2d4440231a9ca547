// The driver's line-of-sight step: the coefficients by ray trace (`loscoef`) or from the
// deck's coefficient cards (`losread`), then the line of sight of the cases at hand. The
// equation phase, the dynamics branch (dynamicsbranch.hpp) and the common output stage
// all call this one step.
#pragma once

#include "los/losreport.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// Runs nothing unless the line-of-sight switch or LOSREAD is set. With LOSREAD the switch
// is set first and the coefficients come from the deck; otherwise they are traced. Then,
// unless reportmode is LosMode::NoReport, `losreport` in that mode over ds.rbres's disturbance
// cases. Returns whether coefficients were made.
bool losstep(RunContext& ctx, DriverState& ds, LosMode reportmode);

}  // namespace marvex
