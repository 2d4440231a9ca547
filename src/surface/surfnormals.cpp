// Surface normals at every node entry, in the slot's vertex frame.
#include "surface/surfnormals.hpp"

#include "common/runcontext.hpp"

namespace marvex {

void surfnormals(RunContext& ctx, const std::vector<ElemRec>& elemtab, GridArrays& g)
{
    // Not computed yet: the set-up passes over this step.
    (void)ctx;
    (void)g;
    (void)elemtab;
}

}  // namespace marvex
