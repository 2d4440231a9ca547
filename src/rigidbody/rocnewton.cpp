// Newton iteration of the best-sphere fit. N is the Hessian and g half the gradient of
// S(c, T, a, b) = Σ w·r² with r = u − T + z0 − z1, z1 the changed conic at (x − a, y − b).
#include "rigidbody/rocnewton.hpp"

#include <algorithm>
#include <cmath>

#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "rigidbody/rbflags.hpp"
#include "rigidbody/sagdcurv.hpp"

namespace marvex {

namespace {

// A fit whose unknowns ran away counts as one that did not converge, with nothing kept.
RocFit diverged(RocFit f)
{
    // The zeros overwrite the runaway values, and 11 passes matches the count of a fit that used
    // up its iterations, so a caller sees one kind of failure.
    f.c = f.t = f.a = f.b = f.rho = 0.0;
    f.passes = 11;
    f.status = RocStatus::NotConverged;
    return f;
}

}  // namespace

// Curvature and bias share the switch rb[2], so they are either both solved or both held; the
// shifts a and b follow rb[0] and rb[1].
std::array<int, 4> rocflags(int nseg, SymmType symmtype, int axisym, bool withaxi)
{
    const std::array<int, 6> rb = rbflags(nseg, symmtype, withaxi ? axisym : 0);
    return {rb[2], rb[2], rb[0], rb[1]};
}

// Callers must test status before using the result: after pass 11 or a singular system, f still
// holds the last iterate, and only a runaway fit is zeroed.
RocFit rocfit3d(RunContext& ctx, const std::vector<RocPoint>& pts, double r0, double k, double rstart,
                const std::array<int, 4>& flags)
{
    const bool trace = ctx.outopts.diagprt > kDiagHigh;
    const int rep = ctx.units.report;
    std::vector<double> z0(pts.size());
    // The base sag does not depend on the unknowns, so it is computed once, at the unshifted
    // points.
    for (std::size_t i = 0; i < pts.size(); ++i) z0[i] = sagdcurv(pts[i].x, pts[i].y, r0, k).z;

    RocFit f;
    double rr = rstart;
    f.c = rr != 0.0 ? 1.0 / rr : 0.0;
    double rhoprev = 0.0;
    for (;;) {
        ++f.passes;
        // n is stored by columns, entry (i, j) at i + 4j, and only its upper half is filled. Both
        // n and g leave out the factor 2 of the derivatives of the sum, which cancels in the step.
        double n[16] = {}, g[4] = {}, sum = 0.0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const RocPoint& p = pts[i];
            const double w = p.w;
            const SagDerivs d = sagdcurv(p.x - f.a, p.y - f.b, rr, k);
            const double r = p.u - f.t + z0[i] - d.z;
            n[0] += w * (d.zc * d.zc - r * d.zcc);
            n[4] += w * d.zc;
            n[8] += w * (r * d.zxc - d.zc * d.zx);
            n[12] += w * (r * d.zyc - d.zc * d.zy);
            n[5] += w;
            n[9] += -w * d.zx;
            n[13] += -w * d.zy;
            n[10] += w * (d.zx * d.zx - r * d.zxx);
            n[14] += w * (d.zx * d.zy - r * d.zxy);
            n[15] += w * (d.zy * d.zy - r * d.zyy);
            g[0] += -w * r * d.zc;
            g[1] += -w * r;
            g[2] += w * r * d.zx;
            g[3] += w * r * d.zy;
            sum += w * r * r;
        }
        // There is no division by the total weight, so rho is a true RMS only for weights that add
        // up to 1.
        f.rho = sum > 0.0 ? std::sqrt(sum) : 0.0;
        if (!std::isfinite(f.rho)) return diverged(f);
        if (trace) ctx.io.write(rep, "(/,' RoC',I3,5(1PE13.5))", {f.passes, rr, f.t, f.a, f.b, f.rho});
        if (f.passes >= 3) {
            if (f.passes > 10) {
                f.status = RocStatus::NotConverged;
                return f;
            }
            const double dif = std::fabs(f.rho - rhoprev);
            // The floor of 1e-13 avoids dividing by zero after a perfect fit. As an example,
            // 2.000000e-3 followed by 2.000001e-3 gives rel = 5e-7 and converges.
            const double rel = dif / std::max(rhoprev, 1e-13);
            if (trace) ctx.io.write(rep, "(/,' RoC',I3,5(1PE13.5))", {f.passes, dif, rel});
            if (dif < 1e-12 || rel < 1e-6) return f;
        }
        // The reduced system of the solved unknowns, in the order c, T, a, b.
        int idx[4], order = 0;
        // Held unknowns are squeezed out: flags {1, 1, 0, 1} give idx = {0, 1, 3} and order 3.
        for (int j = 0; j < 4; ++j)
            if (flags[static_cast<std::size_t>(j)] == 1) idx[order++] = j;
        // With nothing to solve, the fit returns after one pass as Converged, holding the starting
        // curvature and its residual.
        if (order == 0) return f;
        double a[16] = {}, rhs[4] = {};
        for (int j = 0; j < order; ++j) {
            rhs[j] = -g[idx[j]];
            for (int i = 0; i < order; ++i) {
                // Sorting the pair keeps the lookup in the filled half: unknowns 3 and 0 read
                // n[12], whereas n[3] was never filled.
                const int lo = std::min(idx[i], idx[j]), hi = std::max(idx[i], idx[j]);
                a[i + 4 * j] = n[lo + 4 * hi];  // the upper half holds N
            }
        }
        int ierr = 0, indx[4];
        double vv[4];
        solvescaled(a, order, 4, rhs, 1, 4, ierr, indx, vv);
        if (ierr > 0) {
            f.status = RocStatus::Singular;
            return f;
        }
        // Held unknowns keep a step of 0, so the four additions below can run without looking at
        // the flags.
        double step[4] = {};
        for (int j = 0; j < order; ++j) step[idx[j]] = rhs[j];
        f.c += step[0];
        f.t += step[1];
        f.a += step[2];
        f.b += step[3];
        if (trace) {
            ctx.io.write(rep, "('  QQ',I3,5(1PE13.5))", {f.passes, step[0], step[1], step[2], step[3]});
            ctx.io.write(rep, "('  C2',I3,5(1PE13.5))", {f.passes, f.c, f.t, f.a, f.b});
        }
        if (!std::isfinite(f.c) || !std::isfinite(f.t) || !std::isfinite(f.a) || !std::isfinite(f.b))
            return diverged(f);
        // Near zero curvature the reciprocal would be huge or infinite, so the last usable radius
        // is kept for the next pass.
        if (std::fabs(f.c) > 1e-20) rr = 1.0 / f.c;
        rhoprev = f.rho;
    }
}

}  // namespace marvex
