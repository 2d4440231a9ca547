// What one case of a slot's nonlinear-path fit turns into once its coefficients are
// stored: the magnitude and phase of each term, the removal of negligible terms, the
// statistics of the fitted data, the residual left after each term with its RMS and
// peak-to-valley, the partial residuals at the family's milestone terms and the full
// residual in the results array, and on request the six-component residual field.
#pragma once

#include <cstdint>

#include "poly/fitbasis.hpp"
#include "fitviews/fittypes.hpp"
#include "records/rec_cases.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

struct NlResidualCase {
    int slot = 1;               // walked slot (trace records)
    int c = 0;                  // case, 0-based
    FitFamily fam;              // type code, Rn, R2, Q-bfs factor
    int surgeom = 0;            // SURGEOM of the slot
    double scale = 1.0;         // scale divisor
    const FitPoints* pts = nullptr;   // the slot's entries in its fit frame at the case's deformed positions
    const FitBasis* basis = nullptr;  // the columns of res.columns at those points
    bool field = false;         // update the residual field (block 1)
    DispComp dispcomp = DispComp::Sag;
    const GridArrays* g = nullptr;    // node normals of the field (NORM)
    int traceunit = 0;          // channel of the residual trace, 0 for none
};

// Steps for case in.c of res (whose coefficients of that case are stored, divided by the
// scale): magnitudes and phases, negligible terms, data statistics (fitstats planes 1-2),
// term statistics, the residual after the last term with N < 2 and M <= 1 (planes 3-4),
// values 10-12 of the results array and, when asked, block 1.
void nlresidualcase(RunContext& ctx, const NlResidualCase& in, ResultsArray& ra, FitSlotResult& res);

// Magnitude and phase of term (m, A, B) of family type, by the nonlinear fit's rules.
void nlmagphase(int type, int m, double a, double b, double& mag, double& phase);

}  // namespace marvex
