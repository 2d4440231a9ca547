// Coordinate systems created for the segments of segmented surfaces.
#include "surface/segcoords.hpp"

#include "common/runcontext.hpp"

namespace marvex {

void segcoords(RunContext& ctx, GridArrays& g)
{
    // Not computed yet: the set-up passes over this step.
    (void)ctx;
    (void)g;
}

}  // namespace marvex
