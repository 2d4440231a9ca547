// The line-of-sight coefficient files that every coefficient calculation refreshes: the
// coefficients converted into a chosen coordinate system (`<job>_xlos.csv`, PARAM
// CONVLOS), the "$ LOSCOEF" section of the check file, and the coefficients as LOSCOF*
// cards (`<job>_cim.txt`, OUTLOSC) that a later run reads back with LOSREAD.
#pragma once

#include "los/loscoeftab.hpp"

namespace marvex {

struct RunContext;

// Writes each file the deck asks for from slots 1..nsurf of tab; ndof is 7 under SYSDATA
// 3DROC (the cards and the check section then carry the curvature change), else 6. The
// converted file and the card file are opened afresh by every call.
void loscoeffiles(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof);

// The single files, for the callers and the tests.
void losxlosfile(RunContext& ctx, const LosCoefTab& tab, int nsurf, int sys);
void loscheckcoef(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof);
void loscimfile(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof);

}  // namespace marvex
