// The coefficient files of one fitted slot (`writecoef`): the surface line of
// <job>_cof1.csv, the coefficient table of <job>_cof2.csv, the Zernike block of
// <job>_cof3.csv numbered and normalised for the optics program, and the check block of
// <job>.check. The cof3 rows are sorted by term number in memory, so the block needs no
// scratch file and shares none with the case readers.
#pragma once

#include "poly/fitreportinfo.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

struct CoefSlot {
    int slot = 1;
    int sid = 0;
    int type = 0;
    double rnorm = 1.0;   // the slot's normalising radius
    int maxorder = 0;     // first FITPOLY order
    double wvl = 1.0;     // wavelength (scale divisor) in FE units
};

// mode: 1 input surface, 2 actuator-corrected surface, 3 and 4 system responses. Writes
// each file whose switch in run is set (and whose channel is open).
void writecoef(RunContext& ctx, int mode, const CoefSlot& cs, const FitRunInfo& run, const FitSlotResult& res);

// The unit-RMS factor of Zernike term (n, m): sqrt(2(n+1)) for m > 0, sqrt(n+1) for m = 0.
double zernrmsfactor(int n, int m);

}  // namespace marvex
