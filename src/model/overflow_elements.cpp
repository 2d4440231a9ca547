// readelemflow: the element reader of OVERFLOW models.
#include "run/runcontext.hpp"
#include "model/cgns_elements.hpp"

namespace marvex {

void readelemflow(RunContext& ctx, int elemcount)
{
    if (ctx.reportopen()) {
        ctx.io.writelist(ctx.units.report, {"  "});
        ctx.io.writelist(ctx.units.report, {" Begin read flow elements"});
    }
    readconvelems(ctx, elemcount, false);
}

}  // namespace marvex
