// The DOT optimiser driver `dotdrive` (bounded-search method DOTOPT): the same problem as
// the ADS driver solved through the DOT kit of the optimiser layer. It prints its tables
// when ACTDIAG and DIAGPRT are both above 0, marks a constraint value as active when it
// lies within 0.005 of zero on either side, writes nothing back into the settings, and
// fills the constraint-value column of its case as the ADS driver does.
#pragma once

#include "actuators/boundprob.hpp"

namespace marvex {

struct OptPrm;

OptKitEnd dotdrive(const BoundedCall& call, const OptPrm& settings);

}  // namespace marvex
