// Grating data of the diffractive surfaces at every node entry.
#include "surface/diffdata.hpp"

#include "common/runcontext.hpp"

namespace marvex {

void diffdata(RunContext& ctx, GridArrays& g)
{
    // Not computed yet: the set-up passes over this step.
    (void)ctx;
    (void)g;
}

}  // namespace marvex
