// The linear polynomial fit of a run's surface slots (`polyfit`), the entry the linear
// surface path, the path integrations and the output stage call once per phase.
//
// The caller hands over, per slot, the node entries in the slot's fit frame with their
// weights, the family and its normalisers, and what the report prints of it; for all
// slots together, the data per node entry and case (strided views into the results array:
// the fit value, and the two partial-residual values the fit writes back). The fit walks
// the slots in order, fits each one for all cases, writes its listings, coefficient
// records, fit report and coefficient files, and leaves the results of every slot for the
// later phases.
#pragma once

#include <functional>
#include <vector>

#include "poly/fitreportinfo.hpp"
#include "poly/fitresfield.hpp"
#include "poly/fitsensitivity.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

struct PolyFitSlot {
    FitSlotInput input;  // slot, surface id, family, orders, slope weight, fit area, NOFIT
    FitPoints points;    // its node entries (first = node-table position of the first)
    FitSlotInfo info;    // what the report and the files print of it
    int nodes = 0;       // node count of the slot
    int fitflag = 0;     // 1: the option checks gave the slot a fit polynomial
    ResidualFieldInput field;  // block 1 view and directions, read when the call asks for the field
    // Stage 2: the slot's statistics so far (six planes per case, the layout of
    // FitSlotResult::fitstats), which the corrected fit keeps where it writes none, so its
    // listings and files show the input beside the corrected surface; empty: none.
    std::vector<double> stats;
};

// A slot with a diffractive grating: its diffractive data are fitted in a second pass with
// the polynomial of another slot, scaled by the grating's scale, and stored under that slot.
struct PolyFitGrating {
    int walked = 0;       // index into the slots of the slot that carries the grating
    int fitted = 0;       // index into the slots of the slot whose polynomial describes it
    double scale = 1.0;   // the grating's scale (the scale divisor of this fit)
    int optid = 0;        // the optic id recorded with the grating
    CaseView data;        // diffractive data per node entry and case
    CaseView partialp, partialq;  // the two diffractive tables of the partial residuals
    CaseView residual;            // the diffractive table of the residual after the last term
};

struct PolyFitCall {
    int stage = kFitStageInput;  // kFitStage* of fittypes.hpp: input or actuator-corrected surface; the
                                 // equation generation or the sensitivity rows (the maps of
                                 // fitsensitivity.hpp, no coefficients)
    FitSettings settings;  // mxz, nseg, symmtype, diagprt
    FitRunInfo run;        // banner, options, cases, output switches
    FitCaseData data;      // ncases, scale divisor, data and partial-residual views
    std::vector<PolyFitGrating> gratings;  // second pass (stage 1 only)
    bool residualfield = false;  // take the fit out of block 1 (OUTRSD, RSD vectors or hit maps,
                                 // slope fits: the caller decides by solution and stage)
    // Stages 0 and -1. Stage 0 holds the place count of each slot against ndist (the case
    // capacity) and, with eqnres, also walks the slots without a fit polynomial (their map
    // is 1 x 1 and empty); stage -1 writes each map's rows to the Monte Carlo channel. The
    // maps are appended to *sensitivity when it is given. Neither stage changes the run's
    // case count or the results array.
    std::int64_t ndist = 0;
    int eqnres = 0;
    std::vector<FitSensitivity>* sensitivity = nullptr;
    // Stages 0 and -1: receives each walked slot's map and term table as the walk reaches the
    // slot (slot order); the map is then not kept, so one slot's map is held at a time. In
    // stage -1 the rows then go to slotmap instead of the channel.
    std::function<void(const FitSensitivity&, const FitSlotResult&)> slotmap;
};

// Fits every slot with a fit polynomial; results[i] receives slot i+1's fit (unfitted
// slots get fitted = false, nterms = nzc = 0); in stage 1 the gratings' second pass then
// replaces the results of the slots their data are fitted with. Returns the largest term
// index reached.
int polyfit(RunContext& ctx, const PolyFitCall& call, const std::vector<PolyFitSlot>& slots,
            std::vector<FitSlotResult>& results);

}  // namespace marvex
