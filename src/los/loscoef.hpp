// Line-of-sight coefficients by ray-trace sensitivity: `loscoef`.
//
// Traces the chief ray from the LOSRAY start through every surface, tilts the start to
// find the focal length of each plane, then traces each surface moved by plus and minus a
// small step in each rigid-body degree of freedom (and its radius changed, under SYSDATA
// 3DROC) and stores the central differences in `loscoeftab`. It zeroes negligible
// coefficients, lists them, finds the sensitivities to a motion of the ray source and
// prints the two rigid-body checks: moving the whole instrument with its source must
// leave the image where it was. Every call recomputes everything from the deck data.
#pragma once

#include <array>
#include <vector>

#include "los/loscoeftab.hpp"
#include "los/raytrace.hpp"

namespace marvex {

struct RunContext;

// What a call leaves besides `loscoeftab` and the focal lengths in ctx.sysopt.
struct LosCoefRun {
    TraceResult chief;                  // the chief ray at the last surface
    std::array<double, 2> focal{};      // X plane, Y plane
    std::array<double, 2> angmag{};
    LosDofTab source;                   // sensitivities to the source's motion (dofs 1..6)
    LosDofTab rbfirst, rbsecond;        // the two rigid-body check tables
};

// Fills slots 1..(number of SURFACE cards) of tab. rmax, when given, holds the largest
// radius of each slot (index slot) for the geometry messages of the intersection.
LosCoefRun loscoef(RunContext& ctx, LosCoefTab& tab, const std::vector<double>& rmax = {});

}  // namespace marvex
