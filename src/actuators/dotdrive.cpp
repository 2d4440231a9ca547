// The DOT optimiser driver (see dotdrive.hpp). Its settings are values of each call: no
// parameter array outlives a solve.
#include "actuators/dotdrive.hpp"

#include "actuators/adsbound.hpp"
#include "records/rec_cases.hpp"

namespace marvex {

OptKitEnd dotdrive(const BoundedCall& call, const OptPrm& settings)
{
    const bool print = call.print.level1 > 0 && call.print.level2 > 0;
    return boundedrun(call, BoundedKit::Dot, optkitsettings(settings), print, print).end;
}

}  // namespace marvex
