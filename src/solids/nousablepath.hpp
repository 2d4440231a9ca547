// A lens with no usable path. When every path from a lens's entrance surface fails (it
// leaves the lens's elements: a LENDEF range of a property no element has, an exit surface
// beside the solid; or the field gives no index change on it), each path holds only the
// miss flag of a failed path and every entrance node of the lens has weight 0. PARAM
// OMITPTH YES lets a run go on past failed paths where others remain; with none left, a
// fit or an output of that surface could work on nothing but the miss flags (and a fit of
// weights that sum to 0 gives every node the same weight), so the run stops instead,
// naming the lens's LENS card, its surfaces and the cards that select its elements,
// whatever OMITPTH says.
#pragma once

#include <cstddef>
#include <vector>

namespace marvex {

struct RunContext;
struct GridArrays;

// After the lenses of a path integration: the first lens of `failedlenses` (1-based, with
// failed paths) whose entrance node entries `lensentries` (0-based rows of `weights`) all
// have weight 0 stops the run.
void nousablepath(RunContext& ctx, const GridArrays& weights, const std::vector<int>& failedlenses,
                  const std::vector<std::vector<std::size_t>>& lensentries);

}  // namespace marvex
