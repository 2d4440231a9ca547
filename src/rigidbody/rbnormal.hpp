// Normal equations of the rigid-body fit u ≈ T + R × r over one slot and case: the
// weighted sums of each entry, and the solve of the components the model symmetry lets move.
#pragma once

#include <array>
#include <cstdint>

namespace marvex {

struct RunContext;

// The 6x6 normal matrix (column-major, n[i + 6j], lower triangle only while summing) and
// its right-hand side.
struct RbNormal {
    double n[36] = {};
    double b[6] = {};
};

// Adds the entry at (x, y, z) of weight w moving by the six values u.
void rbnormaladd(RbNormal& ne, double w, double x, double y, double z, const double* u);

// Fills the upper triangle, solves the components whose flag is 1 with the engine's scaled
// solver and puts them in out (0 for the others). A singular system stops the run, naming
// surface slot s and case c.
void rbnormalsolve(RunContext& ctx, RbNormal& ne, const std::array<int, 6>& flags, int s, std::int64_t c,
                   std::array<double, 6>& out);

}  // namespace marvex
