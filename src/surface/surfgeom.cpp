// Surface geometry summary and checks: aperture and normalising radii, best-fit sphere, node errors against the nominal shape.
#include "surface/surfgeom.hpp"

#include "common/runcontext.hpp"

namespace marvex {

void surfgeom(RunContext& ctx, const std::vector<ElemRec>& elemtab, GridArrays& g)
{
    // Not computed yet: the set-up passes over this step.
    (void)ctx;
    (void)g;
    (void)elemtab;
}

}  // namespace marvex
