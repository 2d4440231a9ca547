// The line-of-sight equations on the FE equation file: two LoS nodes and six equations by
// which the FE program computes the image-space and object-space line of sight of any
// load case from the rigid-body motions of the surfaces (NASTRAN MPC bulk data in small or
// large field, ANSYS CE commands).
#pragma once

#include <cstdint>

#include "los/loscoeftab.hpp"

namespace marvex {

struct RunContext;
struct EqnNumbering;

// The image-space LoS node of the EQNLOS digits: c x 10^(a + b) plus 9, 99 or 999 x 10^b
// for a = 1, 2 or 3 (a and b of 0 read as 3).
std::int64_t losnodeid(int c, int a, int b);

// Writes the equations of slots 1..nsurf of tab to the open equation file, the surface
// grids numbered as the run's rigid-body nodes (num). An id outside 1..99,999,999 stops
// the run naming EQNLOS. FE programs other than NASTRAN and ANSYS get nothing.
void loswriteequations(RunContext& ctx, const LosCoefTab& tab, int nsurf, const EqnNumbering& num);

}  // namespace marvex
