// The fit report of one fitted slot (`polywrite`): per case a framed block with the run
// banner, the case titles, the family line, the case and surface identification, the
// coefficient table (polyreport.hpp) and the notes on normalisation, what was fitted, what
// was subtracted before the fit and the slot's rigid-body motion. Written to the fit
// report scratch channel, which the fitter copies into the report at the end of its pass.
#pragma once

#include <vector>

#include "poly/fitreportinfo.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;

// What a fit report is of: the surface data, or the diffractive data of a grating's fit slot.
enum class FitData { Surface, Diffractive };

struct PolyWriteSlot {
    int slot = 1;         // fitted slot
    int sid = 0;          // its surface id
    int type = 0;         // FITPOLY code
    double rn = 1.0, r2 = 0.0;  // FITPOLY normalisers
    double wvl = 1.0;     // wavelength (scale divisor) in FE units
    FitData datakind = FitData::Surface;
    // data kind 2: the surface slot whose grating is fitted here (0 none) and its identity
    int gratslot = 0, gratsid = 0, gratoptid = 0;
    std::string gratoptlabel;
};

// mode: 1 input surface, 2 actuator-corrected surface, 3 and 4 system responses.
void polywrite(RunContext& ctx, int unit, int mode, const PolyWriteSlot& ws, const FitRunInfo& run,
               const FitSlotInfo& si, FitSlotResult& res, const std::vector<double>* termrms);

}  // namespace marvex
