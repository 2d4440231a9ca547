// The compressed normal equations H C = F of one slot's fit, built from its stored basis
// by blocked dense products over the points (one right-hand side per case).
#pragma once

#include <vector>

#include "poly/fitbasis.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

// The active places of a term table in coefficient order (cosine before sine, rows in
// table order), with the term of each (step "compression" of the fit).
void fitcolumns(const TermTab& tab, std::vector<FitColumn>& cols, std::vector<int>& places);

// H (ncol x ncol) and F (ncol x ncases), column-major. Entries with weight <= 0 take no
// part (their data are not read). The value rows carry (1 - s) w; with a slope weight s > 0
// the slope rows add p w (g_r g_r' + g_t g_t') to H and p w (sr g_r + st g_t) to F, with
// p = s * area / n, where g are the basis slopes per unit length (the slopes in the
// normalised coordinate divided by rn) and sr, st the slope data of FitCaseData.
void normaleqs(const FitBasis& basis, const FitPoints& pts, const FitCaseData& data,
               double slopewt, double area, std::vector<double>& H, std::vector<double>& F, double rn = 1.0);

}  // namespace marvex
