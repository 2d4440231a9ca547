// Numerics of the system active control (see sysactmath.hpp).
#include "syswfe/sysactmath.hpp"

#include <algorithm>
#include <cmath>

#include "cases/resultsarray.hpp"
#include "common/linsolve.hpp"
#include "common/parallel.hpp"
#include "fitviews/resultsview.hpp"
#include "records/rec_surface.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/lomio.hpp"
#include "syswfe/syscorrectblock.hpp"

namespace marvex {

namespace {

// Sets up the equations for the strokes and carries the solved strokes back into surface and
// curvature data. syszact builds one model's matrix, sysnormaleqs adds it to sums the caller has
// sized and zeroed, and sysgainmatrix inverts the summed H. The stroke matrix then feeds the
// summaries and the two correction routines; syscorrectcurv adds onto what it finds, so a second
// call with the same strokes would apply them twice. A flag must be exactly 1 to select an
// actuator, and an index past the end of the flag list counts as not selected.
bool sysact_uses(const std::vector<int>& sel, std::size_t a) { return a < sel.size() && sel[a] == 1; }

}  // namespace

Eigen::MatrixXd syszact(const SysZactInput& in)
{
    const LomRecord& lom = in.lom;
    const int n = lom.n, ns = lom.nsurf, ext = lom.s, mxz = lom.mxz;
    const auto nat = static_cast<Eigen::Index>(in.sel.size());
    Eigen::MatrixXd z = Eigen::MatrixXd::Zero(n, nat);
    // The slot runs fastest, then the row, then the motion component. The row stride is ext, not
    // n: with ns = 3 and ext = 10, slot 2, row 4, component 2 lies at 1 + 3·(3 + 10·1) = 40.
    auto rbsens = [&](int s, int r, int q) {
        return lom.sensrb[static_cast<std::size_t>(s - 1) +
                          static_cast<std::size_t>(ns) * (static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(ext) * static_cast<std::size_t>(q - 1))];
    };
    auto znsens = [&](int s, int r, int i) {
        return lom.senszn[static_cast<std::size_t>(s - 1) +
                          static_cast<std::size_t>(ns) * (static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(ext) * static_cast<std::size_t>(i - 1))];
    };
    for (int s = 1; s <= ns; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int subt = ss < in.rbsub.size() ? in.rbsub[ss] : kRbsubNone;
        const bool rb = ss < in.lomnrb.size() && in.lomnrb[ss] > 0 && subt != kRbsubNone && s <= in.actrb.nslot;
        const SysActSlotFit* fit = ss - 1 < in.fits.size() ? &in.fits[ss - 1] : nullptr;
        const bool poly = ss < in.lomnpol.size() && in.lomnpol[ss] > 0 && fit && fit->nzc > 0;
        // With DEC the sum stops after the two in-plane translations; any other rule that gets
        // this far takes all six components.
        const int nq = subt == kRbsubDec ? 2 : 6;
        // The smaller count keeps both reads in range: 36 planes against 28 fitted coefficients
        // gives 28 products.
        const int np = poly ? std::min(mxz, fit->nzc) : 0;
        for (Eigen::Index a = 0; a < nat; ++a) {
            if (!sysact_uses(in.sel, static_cast<std::size_t>(a))) continue;
            if (rb && a < in.actrb.ncase) {
                const std::array<double, 6>& t = in.actrb.at(s, a + 1);
                for (int r = 1; r <= n; ++r) {
                    double v = 0.0;
                    for (int q = 1; q <= nq; ++q) v += rbsens(s, r, q) * t[static_cast<std::size_t>(q - 1)];
                    z(r - 1, a) += v;
                }
            }
            if (np > 0) {
                const double* c = fit->coef.data() + static_cast<std::size_t>(fit->nzc) * static_cast<std::size_t>(a);
                for (int r = 1; r <= n; ++r) {
                    double v = 0.0;
                    for (int i = 1; i <= np; ++i) v += znsens(s, r, i) * c[i - 1];
                    z(r - 1, a) += v;
                }
            }
        }
    }
    return z;
}

void sysnormaleqs(const Eigen::MatrixXd& zact, const std::vector<double>& zwt, const Eigen::MatrixXd& syscoef, double w,
                  Eigen::MatrixXd& h, Eigen::MatrixXd& f)
{
    const Eigen::Index n = zact.rows();
    Eigen::VectorXd zw(n);
    // A row beyond the end of zwt gets weight 0 and so has no influence on the strokes.
    for (Eigen::Index r = 0; r < n; ++r) zw(r) = static_cast<std::size_t>(r) < zwt.size() ? zwt[static_cast<std::size_t>(r)] : 0.0;
    const Eigen::MatrixXd wz = zw.asDiagonal() * zact;
    h.noalias() += w * (zact.transpose() * wz);
    // The minus sign makes the solution of H·c = F cancel the disturbance. With one row, Z = 2, S
    // = 4 and unit weights, H = 4 and F = -8, so c = -2 and Z·c = -4. syscoef needs at least n
    // rows.
    f.noalias() -= w * (wz.transpose() * syscoef.topRows(n));
}

Eigen::MatrixXd sysgainmatrix(const Eigen::MatrixXd& h, const Eigen::MatrixXd& m)
{
    const auto n = static_cast<int>(h.rows());
    const auto nn = static_cast<std::size_t>(n);
    // The solver works in place, so it gets a copy of h, and inv goes in as the identity to come
    // back as the inverse.
    std::vector<double> lu(h.data(), h.data() + h.size()), inv(nn * nn, 0.0), vv(nn);
    std::vector<int> indx(nn);
    for (std::size_t i = 0; i < nn; ++i) inv[i + i * nn] = 1.0;
    int ierr = 0;
    if (n > 0) solvescaled(lu.data(), n, n, inv.data(), n, n, ierr, indx.data(), vv.data());
    const Eigen::Map<const Eigen::MatrixXd> hinv(inv.data(), n, n);
    return hinv * m.transpose();
}

SysStrokeRange sysstrokerange(const double* c, std::int64_t natread, const std::vector<int>& sel)
{
    SysStrokeRange out;
    bool first = true;
    for (std::int64_t a = 0; a < natread; ++a) {
        if (!sysact_uses(sel, static_cast<std::size_t>(a))) continue;
        const double v = c[a];
        // The first selected stroke seeds all three values, because a start at 0 would distort
        // one-sided sets: strokes -2 and -7 must give max -2, min -7 and abs 7.
        if (first) {
            out = SysStrokeRange{v, v, std::fabs(v)};
            first = false;
            continue;
        }
        out.max = std::max(out.max, v);
        out.min = std::min(out.min, v);
        out.abs = std::max(out.abs, std::fabs(v));
    }
    return out;
}

double sysactfiterr(const double* c, int nat, const std::vector<double>& fitpct, int nsurf, const std::vector<bool>& haspoly)
{
    double sum = 0.0, weight = 0.0;
    for (int a = 0; a < nat; ++a) {
        double q = 0.0;
        for (int s = 1; s <= nsurf; ++s) {
            if (static_cast<std::size_t>(s - 1) >= haspoly.size() || !haspoly[static_cast<std::size_t>(s - 1)]) continue;
            const double p = fitpct[static_cast<std::size_t>(s - 1) + static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(a)];
            q += p * p;
        }
        // Strokes 2 and -1, with slot errors of 3 and 4 percent for the first actuator and 2
        // percent for the second, give (2·5 + 1·2) / 3 = 4 percent.
        sum += std::fabs(c[a]) * std::sqrt(q);
        weight += std::fabs(c[a]);
    }
    // When every stroke is 0 the sum is 0 too, and dividing by 1 returns 0 instead of NaN.
    return sum / (weight == 0.0 ? 1.0 : weight);
}

void syscorrectcurv(CurvRes& curv, int nsurf, const std::vector<std::array<double, 2>>& actcurv, const std::vector<int>& sel,
                    const Eigen::MatrixXd& c)
{
    const auto nat = static_cast<std::size_t>(c.rows());
    for (int s = 1; s <= std::min(nsurf, curv.nslot); ++s)
        for (std::int64_t d = 1; d <= std::min<std::int64_t>(curv.ncase, c.cols()); ++d) {
            std::array<double, 3>& roc = curv.rocres(s, d);
            for (std::size_t a = 0; a < nat; ++a) {
                // The stride is the row count of c, so actcurv must be laid out for the same
                // number of actuators. An empty actcurv fails the range test for every index and
                // leaves the curvatures unchanged.
                const std::size_t i = static_cast<std::size_t>(s - 1) * nat + a;
                if (!sysact_uses(sel, a) || i >= actcurv.size()) continue;
                const double st = c(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(d - 1));
                roc[0] += st * actcurv[i][0];
                roc[1] += st * actcurv[i][1];
            }
        }
}

std::array<double, 6> sysrbrestore(int rbsub, const std::array<double, 6>& t, double x, double y, double z)
{
    // First-order rotation about the origin: a clocking of 0.001 at x = 0, y = 10 moves the point
    // by -0.01 in x.
    if (rbsub == kRbsubDec) return {t[0] - y * t[5], t[1] + x * t[5], 0.0, 0.0, 0.0, t[5]};
    if (rbsub == kRbsubAll)
        return {t[0] + z * t[4] - y * t[5], t[1] + x * t[5] - z * t[3], t[2] + y * t[3] - x * t[4], t[3], t[4], t[5]};
    return {};
}

void syscorrectdata(ResultsArray& ra, const SysCorrectInput& in)
{
    const GridArrays& g = in.grids;
    const Eigen::Index nd = in.c.cols();
    const std::int64_t ngt = std::min<std::int64_t>(ra.ngt, g.ngt);
    if (nd == 0 || ngt <= 0 || in.nsurf <= 0) return;
    SysCorrectPlan plan;
    plan.p9 = planeplace(ra, 9);
    plan.p13 = planeplace(ra, 13);
    plan.p14 = planeplace(ra, 14);
    plan.nd = nd;
    for (std::size_t a = 0; a < in.sel.size() && static_cast<Eigen::Index>(a) < in.c.rows(); ++a)
        if (in.sel[a] == 1) plan.used.push_back(static_cast<std::int64_t>(a + 1));
    const auto nu = static_cast<Eigen::Index>(plan.used.size());
    plan.cp.resize(static_cast<std::size_t>(nu * nd));
    // The strokes are repacked so that all cases of one selected actuator lie together: with nd =
    // 3, the second selected actuator's third case is at 1·3 + 2 = 5. The ids in used count from
    // 1, hence the -1.
    for (Eigen::Index i = 0; i < nu; ++i)
        for (Eigen::Index d = 0; d < nd; ++d)
            plan.cp[static_cast<std::size_t>(i * nd + d)] = in.c(plan.used[static_cast<std::size_t>(i)] - 1, d);

    // Per slot: the SUBT rule and, per case, the rigid-body motion restored: the
    // disturbance's and the stroke-weighted actuators' (the restore is linear in the motion).
    const auto ns = static_cast<std::size_t>(in.nsurf);
    plan.subt.assign(ns + 1, kRbsubNone);
    plan.tsum.assign((ns + 1) * static_cast<std::size_t>(nd), std::array<double, 6>{});
    for (int s = 1; s <= in.nsurf; ++s) {
        const auto us = static_cast<std::size_t>(s);
        plan.subt[us] = us < in.rbsub.size() ? in.rbsub[us] : kRbsubNone;
        if (nu == 0) continue;
        for (Eigen::Index d = 0; d < nd; ++d) {
            std::array<double, 6>& t = plan.tsum[us * static_cast<std::size_t>(nd) + static_cast<std::size_t>(d)];
            // This assignment must come before the actuator loop, which adds to t; a case without
            // a stored disturbance motion starts from zero.
            if (s <= in.distrb.nslot && d < in.distrb.ncase) t = in.distrb.at(s, d + 1);
            for (Eigen::Index i = 0; i < nu; ++i) {
                const std::int64_t a = plan.used[static_cast<std::size_t>(i)];
                if (s > in.actrb.nslot || a > in.actrb.ncase) continue;
                const std::array<double, 6>& ta = in.actrb.at(s, a);
                for (std::size_t k = 0; k < 6; ++k) t[k] += plan.cp[static_cast<std::size_t>(i * nd + d)] * ta[k];
            }
        }
    }

    // The plan has to be complete here, since all blocks share it.
    forrowblocks(static_cast<std::size_t>(ngt), [&](std::size_t b, std::size_t e) {
        thread_local SysCorrectWork work;  // one scratch per thread, sized once
        syscorrectblock(ra, in, plan, static_cast<std::int64_t>(b), static_cast<std::int64_t>(e), work);
    });
}

}  // namespace marvex
