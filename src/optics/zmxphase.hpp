// Zemax phase macros of gratings and diffractive surfaces (`zmxphase`): per case, kind 21
// "_zmx_dif" carries for every diffractive surface its deformed phase as a Zemax phase
// polynomial (the fitted change of its diffractive path combined with its nominal phase
// by zmxgrating), and kind 22 "_zmx_dif_grd" the import of its diffractive grid file where
// the deck asks for one. Each kind falls back on the other form for a surface that lacks
// its own. Written only for linear FIT runs with gratings.
#pragma once

#include "optics/zmxwrite.hpp"

namespace marvex {

struct RunContext;

// Writes the phase macros of the run for wavelength index wvl (0 outside a wavelength loop).
void zmxphase(RunContext& ctx, const ZmxRun& run, int wvl);

}  // namespace marvex
