// Surface frame arrays and the search cells of elements and node entries.
#include "surface/surfarrays.hpp"

#include "common/runcontext.hpp"

namespace marvex {

void surfarrays(RunContext& ctx, const std::vector<ElemRec>& elemtab, GridArrays& g)
{
    // Not computed yet: the set-up passes over this step.
    (void)ctx;
    (void)g;
    (void)elemtab;
}

}  // namespace marvex
