// The deformed phase of a grating or diffractive surface for the Zemax phase macros
// (`zmxgrating`): the fitted change of the surface's diffractive path plus its nominal
// phase, that is its nominal phase polynomial re-expressed at the fit's normalising radius,
// or the phase of its linear grating added to the fitted tilt terms. The added parts are
// in waves at the grating's construction wavelength; the fitted part enters unchanged.
#pragma once

#include <vector>

#include "optics/opticsnames.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;

// One term of a phase polynomial: orders and cosine and sine values.
struct ZmxPhaseTerm {
    int n = 0, m = 0;
    double a = 0.0, b = 0.0;
};

// Nominal phase term (n, m) of family t, given for normalising radius Rn, as terms of the
// same family for normalising radius Rf = rho * Rn that describe the same phase at every
// point. Zernike terms become rho^n times the term plus the lower orders n-2, n-4, ..., m of
// the same azimuthal order; XY terms scale by rho^(n+m) and asphere terms by rho^n.
std::vector<ZmxPhaseTerm> zmxrenormphase(int t, int n, int m, double a, double b, double rho);

struct ZmxGratingCall {
    OptFileKind kind = OptFileKind::Diffractive;  // file kind: the report block is written for Diffractive
    int lc = 1;                      // case
    int slot = 1;                    // grating surface slot
    int fititem = 0;                 // its phase fit item
    const TermTab* terms = nullptr;  // term rows of the phase fit
};

// Combines the nominal phase with the fitted coefficients `coef` (two per term row, waves)
// in place. Returns 0 when the coefficients are ready to be written, 1 when nothing may be
// written (OMACWRT SUBONLY, or a linear grating under an asphere phase fit, message C).
int zmxgrating(RunContext& ctx, const ZmxGratingCall& call, std::vector<double>& coef);

}  // namespace marvex
