// The part of a fitter slot that every caller builds the same way from the run's tables:
// the fit input of the slot (family, orders, slope weight, area, NOFIT terms), its node
// count and fit flag, its node entries in the fit frame with weights normalised to sum 1,
// and the directions of its residual field that do not depend on the cases.
#pragma once

#include <cstdint>

#include "poly/polyfit.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;

// Slot s whose node entries are first .. first + count - 1 (1-based; count 0: no entries).
PolyFitSlot polyfitslotbase(const RunContext& ctx, const GridArrays& g, int s, std::int64_t first, std::int64_t count);

}  // namespace marvex
