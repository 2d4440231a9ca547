// Curvature change with rigid-body terms (`calcroc`), the linear path's alternative to
// the Newton fit: per conic or asphere slot and disturbance case, the change of curvature
// and the six rigid-body terms fitted together as one linear least-squares problem on the
// three translations of every node, with the sag's sensitivity to the curvature taken
// analytically in a first pass and as a secant in a second. Stored in `rocres` and
// `roc3dres`, printed, then subtracted where the SUBT card asks for it.
#pragma once

#include <array>
#include <vector>

#include "rigidbody/curvres.hpp"
#include "rigidbody/rbmode.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Dist: the input surface, then the subtraction; Actuator: the actuator influence
// functions (the actuator records and their rigid-body set), no table and no subtraction,
// for the corrected surfaces' curvature. fitaxes: the slots' fit axes (see rbsubtract); an
// off-axis slot (fit frame differing from its vertex frame) gets a warning once, in Dist.
// cr is sized here for nslot slots and ra.ndt cases (ra.nat for Actuator).
void calcroc(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
             const std::vector<std::array<double, 3>>& fitaxes);

}  // namespace marvex
