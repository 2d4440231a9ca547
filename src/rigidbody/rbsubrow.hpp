// The actuator influence RMS (`rbsubrow`): per SURFACE slot and actuator case, the
// area-weighted RMS about zero of the influence function along the fit direction, measured
// as the functions stand, for the system active control.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Returns the table, index (slot-1)*nat + (case-1), for slots 1..nsurf and all nat
// actuator cases. The selector is 0 (nothing removed first), the only one the driver passes.
std::vector<double> rbsubrow(RunContext& ctx, int selector, int nsurf, const GridArrays& g, ResultsArray& ra,
                             const std::vector<std::array<double, 3>>& fitaxes);

}  // namespace marvex
