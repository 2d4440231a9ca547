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

// Adds the entry at (x, y, z) of weight w moving by the six values u. Inline: it is called
// once per node and case, and the sums then stay in registers across a slot's nodes.
inline void rbnormaladd(RbNormal& ne, double w, double x, double y, double z, const double* u)
{
    double* n = ne.n;
    double* b = ne.b;
    n[0] += w;
    n[7] += w;
    n[14] += w;
    n[4 * 6 + 0] += w * z;
    n[5 * 6 + 0] += -w * y;
    n[3 * 6 + 1] += -w * z;
    n[5 * 6 + 1] += w * x;
    n[3 * 6 + 2] += w * y;
    n[4 * 6 + 2] += -w * x;
    n[3 * 6 + 3] += w * (y * y + z * z);
    n[4 * 6 + 4] += w * (x * x + z * z);
    n[5 * 6 + 5] += w * (x * x + y * y);
    n[4 * 6 + 3] += -w * x * y;
    n[5 * 6 + 3] += -w * x * z;
    n[5 * 6 + 4] += -w * y * z;
    b[0] += w * u[0];
    b[1] += w * u[1];
    b[2] += w * u[2];
    b[3] += w * (y * u[2] - z * u[1]);
    b[4] += w * (z * u[0] - x * u[2]);
    b[5] += w * (x * u[1] - y * u[0]);
}

// Fills the upper triangle, solves the components whose flag is 1 with the engine's scaled
// solver and puts them in out (0 for the others). A singular system stops the run, naming
// surface slot s and case c.
void rbnormalsolve(RunContext& ctx, RbNormal& ne, const std::array<int, 6>& flags, int s, std::int64_t c,
                   std::array<double, 6>& out);

}  // namespace marvex
