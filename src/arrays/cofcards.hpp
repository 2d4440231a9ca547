// The polynomial card files: `cof4out` writes <job>.cof4, per disturbance case and fitted
// surface a block of SURPOLY* cards (large-field form: surface id, orders N and M and the
// term's two coefficients) headed by comments telling which surface type and unit to set,
// so that a later deck takes the fitted shape in unedited; `cof5out` writes <job>.cof5,
// per fitted surface a commented DPPRM card line describing the polynomial and per case
// comma-separated lines of subcase, surface id, N, M and the two coefficients.
//
// Both files start with the deck's title lines and the run stamp, are written on channel 60
// and replace an earlier file of the name. Slots are walked in slot order, grating
// companion slots included; a slot without terms is silent and a term that was not fitted
// (NOFIT, symmetry) is left out, its coefficient pair never shifting to another term.
#pragma once

#include <span>

#include "poly/fitreportinfo.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

// run: the stamp (maker, product, version, date, time), SAG or NORM and the subcase id of
// each disturbance case; fits: the fit of every slot (index slot-1).
void cof4out(RunContext& ctx, const FitRunInfo& run, std::span<const FitSlotResult> fits);
void cof5out(RunContext& ctx, const FitRunInfo& run, std::span<const FitSlotResult> fits);

}  // namespace marvex
