// Line-of-sight coordinate chains: `loschain`.
//
// How does each line-of-sight component change when the whole set of surfaces moves
// together as one rigid body? For every surface the unit whole-body motion, given along
// the axes of the LOSRAY system about its origin, becomes the motion of the surface's
// vertex along its own vertex-frame axes (T + theta x r, theta, r the vertex in the
// LOSRAY system); the surface's coefficients, which are per motion about its own vertex,
// turn that into the change of the line of sight, and the surfaces add up. The
// coefficients from the ray trace and those read from the deck are both checked this way.
#pragma once

#include <array>

#include "los/loscoeftab.hpp"

namespace marvex {

struct RunContext;

// M(k, j) (index [k-1][j-1]): motion k (Tx .. Rz) of the vertex frame of system vcid, along
// its own axes and about its origin, per unit motion j of a body moved along the axes of
// system sys about the origin of sys.
using LosChainMatrix = std::array<std::array<double, 6>, 6>;
LosChainMatrix loschainmatrix(RunContext& ctx, int sys, int vcid);

// Fills rb (cleared first) from slots 1..nsurf of the coefficient table: rb(d, c) is the
// change of position c for a unit motion d of all surfaces together, about the origin of
// system raycs and along its axes. The curvature dof takes no part.
void loschain(RunContext& ctx, const LosCoefTab& coef, int nsurf, int raycs, LosDofTab& rb);

}  // namespace marvex
