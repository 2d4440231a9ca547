// Report listings of the line-of-sight coefficients: the surface summary, the
// coefficient listing, the rigid-body check tables and the source sensitivities.
#pragma once

#include <string>
#include <string_view>

#include "common/codes.hpp"
#include "los/loscoeftab.hpp"

namespace marvex {

struct RunContext;

// The name of a length unit right-justified in two characters ("in", "mm", "cm", " m"),
// and the units of the coefficients with it ("mm & rad"), as the listings and the
// equation comments give them.
std::string loslengthword(LenUnit u);
std::string losunitwords(LenUnit u);

// The opening banner of the coefficient calculation and the surface summary of slots
// 1..nsurf.
void lossummary(RunContext& ctx, int nsurf);

// The coefficient listing of slots 1..nsurf with ndof rows (6, or 7 with the curvature
// dof) per surface.
void loslisting(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof);

// One rigid-body check table under its header, the motions given in system raycs.
void losrbprint(RunContext& ctx, const LosDofTab& rb, std::string_view header, int raycs);

// The source sensitivities in the layout of the coefficient rows (SID 0).
void loscimsource(RunContext& ctx, const LosDofTab& source);

}  // namespace marvex
