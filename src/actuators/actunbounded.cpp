// Unbounded solve of an actuator system (see actunbounded.hpp).
#include "actuators/actunbounded.hpp"

#include <string>

#include "actuators/ludcmp.hpp"
#include "actuators/svdsolve.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Solves the system in place: h is overwritten by its factors and the columns of f become the
// strokes, so a caller that needs the matrix again must copy it first. One parameter picks LU or
// singular value decomposition, and both leave their verdict in ierr, tested once at the end.
void actunboundedsolve(RunContext& ctx, std::vector<double>& h, int n, std::vector<double>& f, int nrhs,
                       const std::vector<int>& actids, std::string_view where)
{
    const int rep = ctx.units.report;
    const int diag = ctx.outopts.diagprt;
    int ierr = 0;
    const auto nn = static_cast<std::size_t>(n > 0 ? n : 0);
    // One element longer than n, so the arrays have storage even when n is zero or negative.
    std::vector<int> indx(nn + 1, 0);
    std::vector<double> vv(nn + 1, 0.0);
    if (ctx.iparam[kParam95] != 95) {
        const double utiny = ctx.rparam[kParamUtiny];
        // A parameter of exactly 0 selects 1e-20; other values pass unchanged.
        const double tol = utiny == 0.0 ? 1e-20 : utiny;
        ludcmp(h.data(), n, n, f.data(), nrhs, ierr, indx.data(), vv.data(),
               LudcmpCall{&ctx.io, rep, ctx.iparam[kParamActchk], tol});
    } else {
        const SvdSolveResult sv = svdsolve(h.data(), n, n, f.data(), nrhs, vv.data());
        if (!sv.converged) stoprun(ctx, {"no convergence in svdcmp"});
        ierr = sv.ierr;
        if (diag > kDiagNone)
            for (std::size_t k = 0; k < nn; ++k)
                reportlines(ctx, {"  act-id=" + fmt_i(k < actids.size() ? actids[k] : 0, 8) + "  svd w=" +
                                  fmt_e(vv[k], 12, 4, 0, 1)});
        // Left-out singular values do not stop the run: f still holds a solution, so only a
        // warning is written.
        if (ierr == 0 && sv.leftout > 0)
            writewarn(ctx, {" ", " **Warning: SVD solve of the actuator matrix for " + std::string(where),
                            "   " + std::to_string(sv.leftout) + " singular value(s) at rounding level left out",
                            "   (dependent actuators: minimum-norm strokes)"});
    }
    if (ierr > 0) stoprun(ctx, {"  ***Actuator Matrix is Singular=> cannot solve"}, StopTo::Screen);
}

}  // namespace marvex
