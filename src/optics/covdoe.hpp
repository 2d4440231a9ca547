// CODE V diffractive and grating surfaces. `covdoe` writes, per load case, the diffractive
// sequence files (kinds 21 "_cov_dif" and 22 "_cov_dif_grd"): per grating surface the
// change of its diffractive path difference, either as an interferogram file (Zernike
// phase fits), as CODE V's own diffractive optical element (`covhco`: asphere and XY phase
// fits) or as the attachment of its diffractive grid files.
//
// `covhco` writes one surface as a diffractive optical element: the fitted phase change
// combined with the surface's nominal phase polynomial or, for a plain grating, with the
// grating's linear phase, in optics length units and for a unit normalisation radius, as
// HWL (construction wavelength), HCT (polynomial type), HOR (order) and HCO coefficients.
#pragma once

#include <span>

#include "optics/covwrite.hpp"
#include "optics/opticsnames.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;

struct CovHcoCall {
    OptFileKind kind = OptFileKind::Diffractive;  // or DiffractiveGrid (no report lines)
    int lc = 1;         // case
    int slot = 1;       // grating surface slot k
    int phaseslot = 1;  // slot v holding the phase fit
    const TermTab* terms = nullptr;  // term rows of the phase fit
    std::span<const double> coef;    // two per term row; the first of each pair is read
};

// Appends the element (or the refusal lines) to the open sequence file. Returns 1 when the
// surface was refused, 0 otherwise.
int covhco(RunContext& ctx, const CovHcoCall& call);

// Writes the diffractive files of a linear FIT run with gratings for wavelength index wvl.
void covdoe(RunContext& ctx, const CovRun& run, int wvl);

}  // namespace marvex
