// What a fitted slot's coefficients turn into: each term's magnitude and phase, the removal
// of negligible terms, the statistics of the fitted data, the residual left after each
// term with its RMS and peak-to-valley, and the partial residuals after piston and tilt and
// after power. The residuals come from the stored basis of the fit, so no term is
// evaluated again.
#pragma once

#include "poly/fitbasis.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

class ChannelTable;

// Fills res.magphase, removes negligible terms from res.coef (res.rawcoef keeps them),
// fills res.fitstats (planes 1-2 in stage 1, 5-6 in stage 2 for the data; planes 5-6 after
// the last term in stage 1; stage 2 keeps the other planes of a res.fitstats sized for the
// cases) and res.termstats, and writes the partial residuals into
// data.partialp and data.partialq and the residual after the last term into data.residual
// when they are given (at the entries of positive weight). basis holds the columns of
// res.columns at the slot's points.
void fitresiduals(int type, int stage, const FitBasis& basis, const FitPoints& pts,
                  const FitCaseData& data, FitSlotResult& res);

// The effective azimuthal order of a term (0 for the product families).
int effectivem(int type, int m);

// Residual trace on a channel opened unformatted: one record per case (poly/nodxtrace.hpp)
// with the slot's weighted node entries, their data and their residual after each term,
// in data units.
void writenodxtrace(ChannelTable& io, int unit, int slot, const FitBasis& basis,
                    const FitPoints& pts, const FitCaseData& data, const FitSlotResult& res);

}  // namespace marvex
