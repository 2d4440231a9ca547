// Solving the normal equations of the rigid-body fit (their sums are formed by the inline
// rbnormaladd), shared by the fit at the undeformed positions and the one at the deformed
// positions.
#include "rigidbody/rbnormal.hpp"

#include <string>

#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

void rbnormalsolve(RunContext& ctx, RbNormal& ne, const std::array<int, 6>& flags, int s, std::int64_t c,
                   std::array<double, 6>& out)
{
    double* n = ne.n;
    for (int j = 0; j < 6; ++j)
        for (int i = j + 1; i < 6; ++i) n[i + 6 * j] = n[j + 6 * i];

    // The reduced system of the solved components, leading dimension 6.
    int idx[6];
    int order = 0;
    for (int k = 0; k < 6; ++k)
        if (flags[static_cast<std::size_t>(k)] == 1) idx[order++] = k;
    double a[36] = {};
    double rhs[6] = {};
    for (int j = 0; j < order; ++j) {
        rhs[j] = ne.b[idx[j]];
        for (int i = 0; i < order; ++i) a[i + 6 * j] = n[idx[i] + 6 * idx[j]];
    }
    int ierr = 0;
    int indx[6];
    double vv[6];
    solvescaled(a, order, 6, rhs, 1, 6, ierr, indx, vv);
    if (ierr > 0) {
        std::string where = "   Surface ID=" + std::to_string(ctx.surftab.id[static_cast<std::size_t>(s)]) +
                            "  Slot=" + std::to_string(s) + "  Case=" + std::to_string(c);
        stoprun(ctx, {"   **Error: Tilt calculation singular=> NO soln", where}, StopTo::Screen);
    }
    int next = 0;
    for (int k = 0; k < 6; ++k)
        out[static_cast<std::size_t>(k)] = flags[static_cast<std::size_t>(k)] == 1 ? rhs[next++] : 0.0;
}

}  // namespace marvex
