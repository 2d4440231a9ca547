// The surface plots and the coefficient files of the output stage that follows the fitting
// paths: the PNG maps of the OUTPLOT cards, then <job>_cof1.csv (OUTCOF1), <job>.cof4
// (OUTCOF4) and <job>.cof5 (OUTCOF5), in this order, after the fits of every slot. The
// driver calls it once per output pass with the pass's wavelength number (0 outside the
// wavelength passes of the thermo-optic runs).
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void plotcofoutputs(RunContext& ctx, DriverState& ds, int iwave);

}  // namespace marvex
