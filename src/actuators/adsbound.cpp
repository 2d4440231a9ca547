// The ADS optimiser driver (see adsbound.hpp).
#include "actuators/adsbound.hpp"

#include "records/rec_cases.hpp"

namespace marvex {

OptKitProblem optkitsettings(const OptPrm& settings)
{
    OptKitProblem p;
    p.itmax = settings.ivalue[5];
    p.dabobj = settings.rvalue[7];
    p.delobj = settings.rvalue[8];
    p.ctlmin = settings.rvalue[10];
    return p;
}

OptKitEnd adsbound(const BoundedCall& call, OptPrm& settings, double& rms)
{
    // ISTRAT: 0 without constraint rows, 1 with; written back so later cases print it.
    settings.ivalue[1] = call.rows.m > 0 ? 1 : 0;
    const bool print = call.print.level1 > 1 && call.print.level2 > 0;
    const BoundedFinal fin = boundedrun(call, BoundedKit::Ads, optkitsettings(settings), print, print);
    rms = fin.rms;
    return fin.end;
}

}  // namespace marvex
