// The linear least-squares fit of one surface slot, for all its cases at once: term table,
// compression, basis, normal equations, solution with its checks, then magnitudes,
// residuals and statistics. The slot walk, the listings around it, the fit report and the
// coefficient files are polyfit's (polyfit.hpp).
#pragma once

#include "poly/fitbasis.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

// Builds the slot's term table with the builder of its family (the table is listed in the
// report when diagprt > kDiagStd) and clears the flags of the NOFIT terms when applynofit. A type
// code without a builder stops the run with a message.
void fitterms(RunContext& ctx, const FitSettings& set, const FitSlotInput& in, bool applynofit,
              FitSlotResult& res);

// Compression, basis and normal equations of a slot whose term table res.terms is built:
// fills res.columns, res.places, res.nfit, res.ncases, res.hmat, res.fmat and basis.
void normaleqsfor(const FitSettings& set, const FitSlotInput& in, const FitPoints& pts,
                  const FitCaseData& data, FitSlotResult& res, FitBasis& basis);

// The whole fit of one slot. basis receives the slot's basis (kept by the caller when it
// evaluates the fit again). listing: the orthogonality, matrix and solution listings of
// the report are written by diagprt. Stops the run on a singular system.
void fitslot(RunContext& ctx, const FitSettings& set, const FitSlotInput& in, const FitPoints& pts,
             const FitCaseData& data, bool applynofit, FitSlotResult& res, FitBasis& basis);

}  // namespace marvex
