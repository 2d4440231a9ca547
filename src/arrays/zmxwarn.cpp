// Zemax array checks (see zmxwarn.hpp).
#include "arrays/zmxwarn.hpp"

#include <cstddef>

#include "common/codes.hpp"
#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Warns, without stopping the run, when surface s has a shape for which Zemax takes no arrays.
// Other optics programs and optical-path solutions return at once.
void zmxwarn(RunContext& ctx, int s)
{
    if (ctx.runcontrol.optprog != OptProg::Zemax || opticalpathsol(ctx.runcontrol.soltype)) return;
    const auto ss = static_cast<std::size_t>(s);
    const int type = ctx.surftab.geomtype[ss], sid = ctx.surftab.id[ss];
    // The last test relies on the order of the type codes: XY and every code above it are caught.
    if (type == polytype::BICONIC || type == polytype::ANAMOR || type >= polytype::XY) {
        writewarn(ctx, {listdirected({" **Warning: Zemax does not support arrays"}),
                        listdirected({"   for geometry type of surface SID=", sid})});
    } else if (isasphere(type)) {
        const int order = ctx.surftab.aspmaxn[ss];
        // Order 16 passes and 18 warns; 0 warns as well.
        if (order == 0 || order > 16)
            writewarn(ctx, {listdirected({" **Warning: Zemax does not support arrays"}),
                            listdirected({"   for surfaces = ODD asph or asph order >16"}),
                            listdirected({"   surface SID=", sid})});
    }
}

}  // namespace marvex
