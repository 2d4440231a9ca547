// The polynomial fit of the nonlinear surface path (`nlpolyfit`). Every node of a case
// sits at its deformed position for that case, so the basis, the normal equations, their
// inverse and the solution are built again for every slot and every case (the linear fit
// builds one normal matrix per slot for all cases). The products are those of the linear
// fit: coefficients, magnitudes and phases, term statistics, the partial and full
// residuals in the results array, the coefficient records, the fit report and the
// coefficient files.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/fitreportinfo.hpp"
#include "records/casekinds.hpp"
#include "fitviews/fittypes.hpp"
#include "fitviews/defxyz.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// One surface slot as the fit takes it.
struct NlFitSlot {
    FitSlotInput input;       // slot, surface id, family with Rn, R2, the Q-bfs factor, orders, NOFIT terms
    FitSlotInfo info;         // what the report and the coefficient files print of it
    std::int64_t first = 0;   // first node entry of the slot (1-based), 0 when it has none
    std::int64_t count = 0;   // its node count
    int vcid = 0, fcid = 0;   // deformed positions are in vcid; the fit works in fcid
    int surgeom = 0;          // SURGEOM code
};

struct NlFitCall {
    FitSettings settings;      // mxz, nseg, symmtype, diagprt
    FitRunInfo run;            // banner, options, cases
    double scale = 1.0;        // the scale divisor of the fits (wavelength in FE units, else 1)
    bool residualfield = false;  // take the fitted polynomials out of block 1 as well
    DispComp dispcomp = DispComp::Sag;  // direction of the residual field
};

struct NlFitOutcome {
    std::vector<FitSlotResult> results;  // index slot-1; unfitted slots keep fitted = false
    // The case kind this fit records (load factor); kept here so the case kind that the
    // reports and the combination read is never overwritten.
    CaseKind casekind = CaseKind::LoadFactor;
};

// Fits every slot with at least two nodes and a fit type, case by case, at the deformed
// positions. Reads value 9 of each used entry (area weight above 0); writes values 10, 11
// (partial residuals at the family's milestone terms) and 12 (residual after each term),
// and block 1 when call.residualfield. A singular system or a failed inverse check stops
// the run (exit 1).
NlFitOutcome nlpolyfit(RunContext& ctx, const NlFitCall& call, const std::vector<NlFitSlot>& slots,
                       const GridArrays& g, ResultsArray& ra, const DefXyz& defxyz);

}  // namespace marvex
