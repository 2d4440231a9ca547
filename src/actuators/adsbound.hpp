// The ADS optimiser driver `adsbound` (bounded-search method ADSOPT): the bounded,
// linearly constrained actuator problem of one load case solved through the ADS kit of the
// optimiser layer. It chooses the kit's strategy ISTRAT from the constraint count and
// writes it back into the settings, prints its start and result tables when ACTDIAG is
// above 1 and DIAGPRT above 0, and leaves the constraint values of its result in the
// constraint-value table.
#pragma once

#include "actuators/boundprob.hpp"

namespace marvex {

struct OptPrm;

// The optimiser settings of optprm as the layer takes them (ITMAX, DABOBJ, DELOBJ, CTLMIN).
OptKitProblem optkitsettings(const OptPrm& settings);

// Solves the problem into call.x; rms receives sqrt(|J|) at the result. Returns how the
// search ended (anything but Converged deserves the caller's warning).
OptKitEnd adsbound(const BoundedCall& call, OptPrm& settings, double& rms);

}  // namespace marvex
