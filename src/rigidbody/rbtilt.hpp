// The rigid-body motion of the nonlinear surface path: fitted where the nodes actually are
// (`rbtilt`) and removed with those positions as lever arms (`nlsubrb`). Both take each
// entry's deformed position of the case from `defxyz`, so a segment that slides or a
// mirror on a flexure is neither tilted nor shifted by the lever arms of its nominal shape.
#pragma once

#include "fitviews/defxyz.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Replaces rb.dist with the weighted least-squares motion u ≈ T + R × r of every slot
// 1..nslot and disturbance case, r the deformed position. The symmetric sections of the
// model hold components at 0 as in the linear fit, but an axisymmetric model solves all
// six; a slot of one node (or an entry of rigid-body weight 1) takes that entry's six
// values as they stand. A singular system stops the run (exit 1).
void rbtilt(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, const DefXyz& defxyz, RbRes& rb);

// Subtracts rb.dist from block 1 of every entry of the slots whose SUBT option is not NONE
// (DEC the in-plane part, ALL everything, BFP nothing) at the deformed positions, and sets
// the fit value (value 9): uz on shapes below geometry type 99, the inward radial
// component -(ux cos t + uy sin t) at the deformed azimuth t on the grazing shapes.
void nlsubrb(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, const DefXyz& defxyz, const RbRes& rb);

}  // namespace marvex
