// Deformed positions and the nonlinear sag correction (`defpos`). On the nonlinear surface
// path every node is followed to where it lands: its reference position plus its non-rigid
// displacement. The nominal shape is evaluated at both points and what the node picks up
// only by sliding along the curved surface is removed from its displacement: the exact sag
// difference between the two points, the in-plane motion, and the mean change of slope.
// The NLTP and NLTG options instead turn the displacements into total positions once.
#pragma once

#include "fitviews/defxyz.hpp"
#include "rigidbody/rbmode.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// DistBefore: the correction of a pass (pass 1 starts from the node table, later passes from
// the deformed positions of the pass before; the in-plane motion is taken less the slot's
// rigid-body motion rb.dist); DistAfter: once more after the rigid-body subtraction, from the
// final deformed positions and the motion as it stands. The option is ctx.runcontrol.radcor
// (NL 1, NLTP 2, NLTG 3; NLTP and NLTG act only in DistBefore, pass 1). Only entries with a
// positive area or rigid-body weight are touched. A reference or deformed point outside a
// planar shape's domain stops the run naming the node; a point beyond the edge of a
// grazing shape is corrected with the values returned and a warning names the node.
// The actuator stages change nothing.
void defpos(RunContext& ctx, RadcorStage stage, int pass, int nslot, const GridArrays& g, ResultsArray& ra, const RbRes& rb,
            DefXyz& defxyz);

}  // namespace marvex
