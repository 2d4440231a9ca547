// The lens temperature polynomial fit (see fit3dpoly.hpp): lens selection, weights, the
// design matrix, the solve and the per-lens outputs. The residual files and the report
// tables of a case are in fit3dreport.cpp, the database steps in udg3dp.cpp.
#include "solids/fit3dpoly.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "fitviews/resultsview.hpp"
#include "poly/fitbasis.hpp"
#include "poly/fitlistings.hpp"
#include "poly/fitparallel.hpp"
#include "poly/fitsolve.hpp"
#include "poly/normaleq.hpp"
#include "poly/polyname.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/aperture.hpp"
#include "shapes/termtab.hpp"
#include "solids/fit3dreport.hpp"
#include "solids/udg3dp.hpp"
#include "surface/gridarrays.hpp"
#include "surface/ownerrows.hpp"

namespace marvex {

// Gives grid-by-case access to the temperatures inside `ra.dist` without copying, so the view
// holds only while that array keeps its storage. Neighbouring grids lie `stride` apart and
// neighbouring cases `stride * ngt`: with stride 6 and 100 grids, row 2 of case 1 is 612 places
// after the first temperature. Results without a temperature plane give a default view, which
// callers test with `present()`.
CaseView temperatureview(const ResultsArray& ra)
{
    const int p = planeplace(ra, 3);
    if (p < 0 || ra.dist.empty()) return {};
    return CaseView{const_cast<double*>(ra.dist.data()) + p, ra.stride, static_cast<std::int64_t>(ra.stride) * ra.ngt};
}

namespace {

using Fit3dClock = std::chrono::steady_clock;

double fit3d_seconds(Fit3dClock::time_point t0) { return std::chrono::duration<double>(Fit3dClock::now() - t0).count(); }

// The families the fit has a basis for.
bool fit3d_familyok(int t)
{
    // The range tests rely on the numeric order of the `polytype` codes. A family given a code
    // inside one of these ranges is accepted here, so it also needs a basis in `buildbasis`.
    return (t >= polytype::ZRN && t <= polytype::ZFR1) || t == polytype::AZRN || t == polytype::AZRN1 ||
           (t >= polytype::ASPH && t <= polytype::QBFS1) || (t >= polytype::XY && t <= polytype::AXAY) || t == polytype::LEG ||
           t == polytype::LEG1;
}

// Does nothing while the report is closed, so callers needn't test for it.
void fit3d_report(RunContext& ctx, std::string_view format, std::initializer_list<FArg> args)
{
    if (ctx.reportopen()) ctx.io.write(ctx.units.report, format, args);
}

void fit3d_openscratch(RunContext& ctx, int unit, FileForm form)
{
    // Closing first lets a unit that is still connected be opened again as an empty scratch file.
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, "", FileStatus::Scratch, form, &why))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", "   " + why});
}

// The selection of one lens: fitted, or passed over with or without a FIT3DP entry.
struct Fit3dPick {
    bool fit = false;
    // True with `fit` false means a FIT3DP entry that can't be used, which draws a warning; both
    // false passes the lens over silently.
    bool has3d = false;
};

// The decision rests on the lens's entrance surface: it needs a FIT3DP form, a polynomial family
// and a fit flag of 1. A slot number outside the surface tables leaves both flags false, and this
// check is what lets the rest of the fit index by slot.
Fit3dPick fit3d_pick(const RunContext& ctx, int lens)
{
    Fit3dPick p;
    const int s = ctx.lenstab.sid1[static_cast<std::size_t>(lens)];
    if (s < 1 || s > static_cast<int>(kMaxSlots)) return p;
    const auto ss = static_cast<std::size_t>(s);
    p.has3d = ctx.fitopts.fit3dtype[ss] != Fit3dForm::None;
    p.fit = p.has3d && ctx.fitopts.fittype[ss] != polytype::NONE && ctx.surftab.fitflag[ss] == 1;
    return p;
}

// The aperture entry k of a slot that has exactly one.
bool fit3d_oneaper(const RunContext& ctx, int slot, int& k)
{
    // The count must be exactly one, since the trim compares a single shape on each side. The
    // search starts at 1 because the aperture table is 1-based, and `k` is left alone on failure.
    if (ctx.surftab.naper[static_cast<std::size_t>(slot)] != 1) return false;
    for (int e = 1; e <= std::min<int>(ctx.cardcounts.naper, static_cast<int>(kMaxList)); ++e)
        if (ctx.apertab.slot[static_cast<std::size_t>(e)] == slot) {
            k = e;
            return true;
        }
    return false;
}

// Step 5: grids outside both apertures lose their weight; the rest is renormalised.
void fit3d_trim(const RunContext& ctx, const GridArrays& g, int s1, int s2, const std::vector<std::int64_t>& rows,
                std::vector<double>& w)
{
    int k1 = 0, k2 = 0;
    // The trim applies when both surfaces have one aperture of the same elliptical or rectangular
    // shape, with no centre shift and no surface offset. In other cases the function returns with
    // the volume weights as they were. The entrance slot needs no range test here because
    // `fit3d_pick` made it.
    if (s2 < 1 || s2 > static_cast<int>(kMaxSlots)) return;
    if (!fit3d_oneaper(ctx, s1, k1) || !fit3d_oneaper(ctx, s2, k2)) return;
    const ShapeTab& a = ctx.apertab;
    const auto e1 = static_cast<std::size_t>(k1), e2 = static_cast<std::size_t>(k2);
    const int shape = a.shape[e1];
    if (shape != a.shape[e2] || (shape != kAperElli && shape != kAperRect)) return;
    if (a.x0[e1] != 0.0 || a.y0[e1] != 0.0 || a.x0[e2] != 0.0 || a.y0[e2] != 0.0) return;
    const SurfTab& st = ctx.surftab;
    for (int s : {s1, s2})
        if (st.offx[static_cast<std::size_t>(s)] != 0.0 || st.offy[static_cast<std::size_t>(s)] != 0.0) return;
    const double t = ctx.rparam[kParamApertol];
    double sum = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (w[i] <= 0.0) continue;
        // Places 5 and 6 are the same fit-frame x and y that the design matrix uses.
        const auto& p = g.gridxyz[static_cast<std::size_t>(rows[i])];
        const bool in1 = inshape(kAperture, shape, a.d1[e1], a.d2[e1], t, p[5], p[6], 0.0) == 1;
        const bool in2 = inshape(kAperture, shape, a.d1[e2], a.d2[e2], t, p[5], p[6], 0.0) == 1;
        // A grid has to be outside both apertures to be dropped. One beyond the smaller aperture
        // but within the larger still belongs to the lens body and keeps its weight.
        if (!in1 && !in2) w[i] = 0.0;
        sum += w[i];
    }
    // Restores a weight sum of 1, on which the rms values depend: of 0.5, 0.3 and 0.2 with the
    // last dropped, 0.625 and 0.375 remain. If nothing is left, the zeros stand and `fit3d_points`
    // stops the run.
    if (sum > 0.0)
        for (double& x : w) x /= sum;
}

// The kept terms of a lens: term table, the 2D column of each and its axial power.
struct Fit3dTerms {
    std::vector<FitColumn> cols2d;          // the cosine and sine parts fitted in the plane
    std::vector<std::array<int, 6>> terms;  // K, N, M, L, C, S
    std::vector<int> col;                   // per kept term: its 2D column
    std::vector<int> power;                 // per kept term: L
};

// A match on surface, N, M and L removes the cosine and the sine term together, at that axial
// order alone.
bool fit3d_nofit(const RunContext& ctx, int sid, int n, int m, int l)
{
    for (int e = 1; e <= std::min<int>(ctx.cardcounts.nofit, static_cast<int>(kMaxList)); ++e) {
        const auto k = static_cast<std::size_t>(e);
        if (ctx.nofit.sid[k] == sid && ctx.nofit.n[k] == n && ctx.nofit.m[k] == m && ctx.nofit.l[k] == l) return true;
    }
    return false;
}

// First gives each kept cosine or sine part of the term table one in-plane column, then repeats
// those columns for the axial powers 0 to `lmax`. Three in-plane columns with `lmax` 1 make six
// terms. The order is axial power, then table row, then cosine before sine; the coefficients, the
// listings and the term-by-term residuals all follow it, and `terms`, `col` and `power` must stay
// parallel.
Fit3dTerms fit3d_terms(const RunContext& ctx, const TermTab& tab, int sid, int lmax)
{
    Fit3dTerms t;
    // -1 marks a part that the table doesn't keep; `sinc` starts as a copy of that fill.
    std::vector<int> cosc(static_cast<std::size_t>(tab.nzc), -1), sinc(cosc);
    for (int k = 0; k < tab.nzc; ++k) {
        const TermRow& r = tab.rows[static_cast<std::size_t>(k)];
        if (r.a == 1) {
            cosc[static_cast<std::size_t>(k)] = static_cast<int>(t.cols2d.size());
            t.cols2d.push_back(FitColumn{k, r.n, r.m, FitPart::Cos});
        }
        if (r.b == 1) {
            sinc[static_cast<std::size_t>(k)] = static_cast<int>(t.cols2d.size());
            t.cols2d.push_back(FitColumn{k, r.n, r.m, FitPart::Sin});
        }
    }
    for (int L = 0; L <= lmax; ++L)
        for (int k = 0; k < tab.nzc; ++k) {
            const TermRow& r = tab.rows[static_cast<std::size_t>(k)];
            // Exclusion is tested per axial order, so an in-plane column dropped at L = 0 can
            // still serve L = 1.
            if (fit3d_nofit(ctx, sid, r.n, r.m, L)) continue;
            for (int part = 0; part < 2; ++part) {
                const int c = part == 0 ? cosc[static_cast<std::size_t>(k)] : sinc[static_cast<std::size_t>(k)];
                if (c < 0) continue;
                // K is the term table row counted from 1, as the printed tables show it.
                t.terms.push_back({k + 1, r.n, r.m, L, part == 0 ? 1 : 0, part == 1 ? 1 : 0});
                t.col.push_back(c);
                t.power.push_back(L);
            }
        }
    return t;
}

void fit3d_matrixrows(RunContext& ctx, const std::vector<double>& a, int n)
{
    std::vector<FArg> args;
    for (int i = 0; i < n; ++i) {
        args.clear();
        args.emplace_back(i + 1);
        // The matrix is stored by columns, so row `i` is read with a step of `n`. In the format,
        // 5X, I3 and 2X fill ten places, which lines up the continuation lines that begin with
        // 10X.
        for (int j = 0; j < n; ++j) args.emplace_back(a[static_cast<std::size_t>(i + n * j)]);
        ctx.io.write(ctx.units.report, "(5X,I3,2X,8F8.4,9(/,10X,8F8.4))", args);
    }
}

// Step 11 listings.
void fit3d_orthogonality(RunContext& ctx, const FitSlotResult& res, const Fit3dTerms& t, int diag)
{
    if (!ctx.reportopen() || res.nfit == 0) return;
    if (diag >= kDiagMed) {
        ctx.io.write(ctx.units.report,
                     "(/,/,2X,\"Orthogonality Check on Polynomial Fit\",/,5X,\"Compare diagonal to max off-diag in H matrix\","
                     "\" row\",/,5X,\"J = order in H matrix,  K = print table order\",/,5X,\"N = radial wave #,      M = circumf wave #\","
                     "/,5X,\"L = axial order\",/,5X,\"C = Cosine term,        S = sine term\",/,5X,\"J   K   N   M   L   C   S  \","
                     "\"Diagonal Max-Off   Ratio\")",
                     std::span<const FArg>());
        for (int j = 0; j < res.nfit; ++j) {
            const auto& r = t.terms[static_cast<std::size_t>(j)];
            const auto sj = static_cast<std::size_t>(j);
            // The row figures come from `hrowcheck`, which has to run before this listing.
            ctx.io.write(ctx.units.report, "(2X,I4,6I4,2X,3F8.4)",
                         {j + 1, r[0], r[1], r[2], r[3], r[4], r[5], res.rowdiag[sj], res.rowoff[sj], res.rowratio[sj]});
        }
    }
    if (diag >= kDiagHigh) {
        ctx.io.write(ctx.units.report, "(/,/,/,5X,\"Coef Matrix H in eqn HC=F\")", std::span<const FArg>());
        fit3d_matrixrows(ctx, res.hmat, res.nfit);
    }
}

// Step 16: the residual after each term, subtracted in term order, per case; the cases
// run over the cores, each case's sums its own and in grid order.
void fit3d_residuals(const Eigen::MatrixXd& A, const Eigen::MatrixXd& T, const std::vector<double>& w,
                     bool keepresidual, std::int64_t keepcases, Fit3dLens& f, std::int64_t ndt)
{
    const std::int64_t n = A.rows();
    const int nnz = f.nnz;
    // Two layouts meet here: `coef` runs over the cases within a term, while `rms` and `pv` run
    // over the terms within a case. Swapping the two index forms would mix cases with terms
    // without an error.
    f.rms0.assign(static_cast<std::size_t>(ndt), 0.0);
    f.pv0 = f.rms0;
    f.rms.assign(static_cast<std::size_t>(ndt) * static_cast<std::size_t>(nnz), 0.0);
    f.pv = f.rms;
    if (keepresidual) f.residual.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(keepcases), 0.0);
    constexpr std::int64_t kBlock = 1024;
    // One task handles one case and writes just that case's entries of the shared arrays, so the
    // tasks need no locking and the sums don't depend on how the cases are spread over the cores.
    foreachblock(static_cast<std::size_t>(std::max<std::int64_t>(ndt, 0)), [&](std::size_t uk) {
        const auto k = static_cast<std::int64_t>(uk);
        std::vector<double> ss(static_cast<std::size_t>(nnz), 0.0), mx(ss.size(), -1e300), mn(ss.size(), 1e300);
        double ss0 = 0.0, mx0 = -1e300, mn0 = 1e300;
        std::vector<double> r(static_cast<std::size_t>(kBlock));
        // The grids are taken 1024 at a time, so `r` stays small for a large lens: 2500 grids run
        // as 1024, 1024 and 452. The sums and extremes are carried across the blocks.
        for (std::int64_t b0 = 0; b0 < n; b0 += kBlock) {
            const std::int64_t len = std::min(kBlock, n - b0);
            for (std::int64_t i = 0; i < len; ++i) {
                const double v = T(b0 + i, k);
                r[static_cast<std::size_t>(i)] = v;
                ss0 += w[static_cast<std::size_t>(b0 + i)] * v * v;
                mx0 = std::max(mx0, v);
                mn0 = std::min(mn0, v);
            }
            for (int J = 0; J < nnz; ++J) {
                const double c = f.coef[static_cast<std::size_t>(J) * static_cast<std::size_t>(ndt) + static_cast<std::size_t>(k)];
                const double* a = A.data() + static_cast<std::size_t>(J) * static_cast<std::size_t>(n) + static_cast<std::size_t>(b0);
                const double* wb = w.data() + b0;
                double s = 0.0, hi = -1e300, lo = 1e300;
                for (std::int64_t i = 0; i < len; ++i) {
                    double& ri = r[static_cast<std::size_t>(i)];
                    // `r` isn't reset between terms, so entry J describes what is left after terms
                    // 0 to J. A value of 5 with term parts 3 and 1.5 leaves 2, then 0.5. The
                    // coefficients come from one joint solve, so an intermediate rms isn't that of
                    // a separate fit with fewer terms.
                    ri -= c * a[i];
                    s += wb[i] * ri * ri;
                    hi = std::max(hi, ri);
                    lo = std::min(lo, ri);
                }
                ss[static_cast<std::size_t>(J)] += s;
                mx[static_cast<std::size_t>(J)] = std::max(mx[static_cast<std::size_t>(J)], hi);
                mn[static_cast<std::size_t>(J)] = std::min(mn[static_cast<std::size_t>(J)], lo);
            }
            // After the last term `r` holds the residual of the whole fit. It is kept for the
            // first `keepcases` cases, `n` values per case in the order of the fit's points.
            if (keepresidual && k < keepcases)
                std::copy(r.begin(), r.begin() + len, f.residual.begin() + k * n + b0);
        }
        // The weights sum to 1, so the square root of the weighted sum is already the rms and no
        // division by the grid count follows.
        f.rms0[static_cast<std::size_t>(k)] = std::sqrt(ss0);
        // Without points the extremes still hold their starting values, and their difference would
        // be a huge negative number.
        f.pv0[static_cast<std::size_t>(k)] = n > 0 ? mx0 - mn0 : 0.0;
        for (int J = 0; J < nnz; ++J) {
            const auto at = static_cast<std::size_t>(k) * static_cast<std::size_t>(nnz) + static_cast<std::size_t>(J);
            f.rms[at] = std::sqrt(ss[static_cast<std::size_t>(J)]);
            f.pv[at] = n > 0 ? mx[static_cast<std::size_t>(J)] - mn[static_cast<std::size_t>(J)] : 0.0;
        }
    });
}

// Step 19: the three records of a lens on the polynomial scratch channel.
void fit3d_scratch(RunContext& ctx, const Fit3dLens& f, std::int64_t ndt)
{
    const int u = ctx.units.poly3dscr;
    // The first record gives the slot and the term count, which a reader needs to size the other
    // two: six integers per term, then the coefficients with all cases of the first term ahead of
    // the second.
    ctx.io.writelist(u, {f.slot, f.nnz});
    std::vector<FArg> args;
    args.reserve(static_cast<std::size_t>(f.nnz) * 6);
    for (const auto& t : f.terms)
        for (int v : t) args.emplace_back(v);
    ctx.io.write(u, listdirected(args));
    args.clear();
    args.reserve(static_cast<std::size_t>(f.nnz) * static_cast<std::size_t>(ndt));
    for (int J = 0; J < f.nnz; ++J)
        for (std::int64_t k = 0; k < ndt; ++k)
            args.emplace_back(f.coef[static_cast<std::size_t>(J) * static_cast<std::size_t>(ndt) + static_cast<std::size_t>(k)]);
    ctx.io.write(u, listdirected(args));
}

// What stays fixed while one lens is fitted. `rows` lists all grids of the lens, 0-based, before
// weighting; `call` is borrowed and must outlive the fit.
struct Fit3dLensCtx {
    int lens = 0, slot = 0, sid = 0, lmax = 0, diag = 0;
    const Fit3dCall* call = nullptr;
    RowList rows;
};

// The fit's points of one lens: its grids with their volume weights, trimmed to the
// aperture, the unweighted ones dropped.
struct Fit3dPointSet {
    std::vector<std::int64_t> rows;
    std::vector<double> w;
};

// The temperature range over all the lens's grids and cases.
void fit3d_temprange(const Fit3dLensCtx& lc, Fit3dLens& f)
{
    const Fit3dCall& call = *lc.call;
    const std::int64_t ndt = call.ndt;
    // Grids that later lose their weight count here too, since this runs over the full row list.
    // With no cases or no grids the limits stay at -1e20 and 1e20.
    f.tempmax = -1e20, f.tempmin = 1e20;
    for (std::size_t r : lc.rows)
        for (std::int64_t k = 0; k < ndt; ++k) {
            const double t = call.temps.at(static_cast<std::int64_t>(r), k);
            f.tempmax = std::max(f.tempmax, t);
            f.tempmin = std::min(f.tempmin, t);
        }
}

// Volume weights and the aperture trim; the weighted grids are the fit's points from here on.
Fit3dPointSet fit3d_points(RunContext& ctx, const Fit3dLensCtx& lc)
{
    const GridArrays& g = *lc.call->grids;
    const auto sl = static_cast<std::size_t>(lc.lens);
    Fit3dPointSet p;
    std::vector<std::int64_t>& rows = p.rows;
    rows.reserve(lc.rows.size());
    double vsum = 0.0;
    for (std::size_t r : lc.rows) {
        rows.push_back(static_cast<std::int64_t>(r));
        const double v = g.gridvol[r];
        // Zero and negative volumes are left out of the sum and get weight 0 below. A positive
        // volume therefore implies a positive `vsum`, and the division can't be by zero.
        if (v > 0.0) vsum += v;
    }
    std::vector<double>& w = p.w;
    w.assign(rows.size(), 0.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double v = g.gridvol[static_cast<std::size_t>(rows[i])];
        if (v > 0.0) w[i] = v / vsum;
    }
    // The trim needs `rows` and `w` still paired one to one, and it must come before the packing
    // below, which removes the grids it sets to zero.
    fit3d_trim(ctx, g, lc.slot, ctx.lenstab.sid2[sl], rows, w);
    std::size_t n = 0;
    // Packs both lists in place and keeps the grid order. `n` can't pass `i`, so no entry is
    // overwritten before it has been read.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (w[i] > 0.0) rows[n] = rows[i], w[n] = w[i], ++n;
    rows.resize(n), w.resize(n);
    // Reached when no volume is positive, or when the aperture trim drops all the remaining grids.
    if (rows.empty())
        stoprun(ctx, {" **Error: 3D polynomial fit of a lens without grids of positive volume weight",
                      fmt("(A,I8,A,I8)", {"   LENID=", ctx.lenstab.id[sl], "   SID=", lc.sid})});
    return p;
}

// The axial range of the points and the axial normalisation length (FIT3DP field 4, or the
// range), reported with the radial one.
double fit3d_axialnorm(RunContext& ctx, const Fit3dLensCtx& lc, const std::vector<std::int64_t>& rows)
{
    const GridArrays& g = *lc.call->grids;
    const auto ss = static_cast<std::size_t>(lc.slot);
    const auto sl = static_cast<std::size_t>(lc.lens);
    double zmax = -1e20, zmin = 1e20;
    // `rows` holds only the weighted points by now, so a grid that was trimmed away doesn't
    // stretch the normalisation length.
    for (std::int64_t r : rows) {
        const double z = g.gridxyz[static_cast<std::size_t>(r)][kNodeFitZ];
        zmax = std::max(zmax, z);
        zmin = std::min(zmin, z);
    }
    // A reference into the fit options: a length worked out here is stored there, and a later fit
    // in the same run takes it as given instead of measuring again.
    double& znorm = ctx.fitopts.fit3dzlen[ss];
    // Zero stands for a length not given. Points from z = -2 to 6 then give 8.
    if (znorm == 0.0) znorm = zmax - zmin;
    // A zero length is harmful only with axial powers, because `fit3d_design` divides by it just
    // when `lmax` is above 0.
    if (znorm == 0.0 && lc.lmax > 0)
        stoprun(ctx, {" **Error: 3D polynomial fit of a lens whose grids all lie at one z",
                      fmt("(A,I8,A,I8)", {"   LENID=", ctx.lenstab.id[sl], "   SID=", lc.sid}),
                      "   give the axial normalisation length in FIT3DP field 5, or an axial order of 0"});
    if (lc.diag > kDiagNone)
        fit3d_report(ctx, "(/,2X,\"Lens max z = \",1PE11.4,2X,\"min z =\",1PE11.4,2X,\"length z =\",1PE12.4)",
                     {zmax, zmin, zmax - zmin});
    fit3d_report(ctx, "(/,2X,\"Polynomial radial & axial normalization\",/,4X,\"Radial (x,y) =\",1PE12.4,/,4X,\"Axial  (z)   =\",1PE12.4)",
                 {ctx.fitopts.normrad[ss], znorm});
    return znorm;
}

// The family's term table, copied to the caller's when it asks for it.
void fit3d_termtable(RunContext& ctx, const Fit3dLensCtx& lc, TermTab& tab)
{
    const Fit3dCall& call = *lc.call;
    const auto ss = static_cast<std::size_t>(lc.slot);
    const int type = ctx.fitopts.fittype[ss];
    std::string name7;
    polyname7(type, name7);
    TermRequest rq{.mxz = call.mxz, .a = ctx.fitopts.maxn[ss], .b = ctx.fitopts.maxm[ss],
                   .nseg = std::max(ctx.runcontrol.nseg, 1), .symmtype = ctx.runcontrol.symmtype, .t = type, .listing = lc.diag};
    maketermtab(ctx, rq, tab);
    // The caller's table grows when needed but isn't shrunk, so `nzc`, not the size of `rows`,
    // tells how many rows count. With several lenses, the last one whose table has rows is what
    // remains.
    if (call.termtab && tab.nzc > 0) {
        TermTab& tt = *call.termtab;
        if (tt.rows.size() < static_cast<std::size_t>(tab.nzc)) tt.rows.resize(static_cast<std::size_t>(tab.nzc));
        std::copy(tab.rows.begin(), tab.rows.begin() + tab.nzc, tt.rows.begin());
        tt.nzc = tab.nzc;
        tt.matsize = tab.matsize;
    }
}

// The design matrix of the kept terms at the points: each 2D column times zeta^L, zeta the
// normalised axial position; sine columns of the xy and Legendre families are 0.
void fit3d_design(const RunContext& ctx, const Fit3dLensCtx& lc, const Fit3dTerms& terms, const std::vector<std::int64_t>& rows,
                  double znorm, FitPoints& pts, FitBasis& design)
{
    const GridArrays& g = *lc.call->grids;
    const auto ss = static_cast<std::size_t>(lc.slot);
    const int type = ctx.fitopts.fittype[ss];
    const double rn = ctx.fitopts.normrad[ss];
    const int nnz = static_cast<int>(terms.terms.size());
    const auto n = static_cast<std::int64_t>(rows.size());
    FitFamily fam;
    fam.type = type;
    // A radial normalisation of 0 is taken as 1, which leaves the coordinates unscaled.
    fam.rn = rn != 0.0 ? rn : 1.0;
    fam.r2 = ctx.fitopts.norm2[ss];
    fam.qbfs = ctx.surftab.dscale[ss] * g.aperrmax[ss];
    pts.x.resize(static_cast<std::size_t>(n)), pts.y.resize(pts.x.size()), pts.z.resize(pts.x.size());
    std::vector<double> zeta(pts.x.size(), 0.0);
    for (std::int64_t i = 0; i < n; ++i) {
        const auto& p = g.gridxyz[static_cast<std::size_t>(rows[static_cast<std::size_t>(i)])];
        pts.x[static_cast<std::size_t>(i)] = p[5], pts.y[static_cast<std::size_t>(i)] = p[6], pts.z[static_cast<std::size_t>(i)] = p[7];
        // z is scaled but not shifted to the middle of the lens: with length 8, z from -2 to 6
        // becomes -0.25 to 0.75. Without axial powers `zeta` stays 0, which also avoids dividing
        // by a zero length.
        if (lc.lmax > 0) zeta[static_cast<std::size_t>(i)] = p[7] / znorm;
    }
    FitBasis b2;
    // The in-plane basis is evaluated once per column and reused for all axial powers of that
    // column.
    buildbasis(fam, terms.cols2d, pts, false, b2);
    const bool nosine = isxyfamily(type) || type == polytype::LEG || type == polytype::LEG1;
    design.npts = n;
    design.ncol = nnz;
    // At least one column is reserved, so the storage request isn't zero merely because NOFIT
    // entries removed all terms.
    design.b.ensure(static_cast<std::size_t>(n) * static_cast<std::size_t>(std::max(nnz, 1)));
    FitChunks chunks(n);
    // The blocks divide the grids, not the terms. Each task fills its own range of rows in all
    // columns, so no two tasks write the same element.
    foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
        const auto blk = static_cast<std::int64_t>(ublk);
        const std::int64_t i0 = chunks.blockbegin(blk), i1 = chunks.blockend(blk);
        for (int J = 0; J < nnz; ++J) {
            const int c = terms.col[static_cast<std::size_t>(J)];
            const int L = terms.power[static_cast<std::size_t>(J)];
            const bool zero = nosine && terms.cols2d[static_cast<std::size_t>(c)].part == FitPart::Sin;
            const double* src = b2.col(c);
            double* dst = design.b.data() + static_cast<std::size_t>(J) * static_cast<std::size_t>(n);
            for (std::int64_t i = i0; i < i1; ++i) {
                // Starting from 1 makes the power 0 column equal the in-plane column even where
                // zeta is 0. With zeta 0.75 and L = 2 the factor is 0.5625.
                double zl = 1.0;
                for (int q = 0; q < L; ++q) zl *= zeta[static_cast<std::size_t>(i)];
                dst[i] = zero ? 0.0 : src[i] * zl;
            }
        }
    });
}

// Orthogonality, inverse, checks and coefficients of the normal equations in res.
void fit3d_solve(RunContext& ctx, const Fit3dLensCtx& lc, const Fit3dTerms& terms, FitSlotResult& res, Fit3dLens& f)
{
    const int nnz = static_cast<int>(terms.terms.size());
    const int diag = lc.diag;
    // The row check fills the diagonal and off-diagonal figures that the orthogonality listing
    // prints, so these two calls can't change places.
    hrowcheck(res);
    fit3d_orthogonality(ctx, res, terms, diag);
    res.nzc = nnz;
    res.places.resize(static_cast<std::size_t>(nnz));
    // The excluded terms were already left out of the design matrix, so the solved coefficient J
    // belongs to kept term J and the place table is the identity.
    for (int J = 0; J < nnz; ++J) res.places[static_cast<std::size_t>(J)] = J;
    SolveFitText text;
    text.reportnumber = lc.lens;
    text.matrixrow = "(5X,I3,2X,8F8.4,9(/,10X,8F8.4))";
    solvefit(ctx, lc.slot, lc.sid, diag, 1.0, false, res, text);
    f.inverr = res.inverr;
    f.solerr = res.solerr;
    if (diag > kDiagNone) {
        ctx.io.writelist(ctx.units.screen, {"  Polynom Coef found for Surface#=", lc.lens});
        ctx.io.writelist(ctx.units.screen, {"  Epsilon check on Solution Vect =", res.solerr});
    }
    if (diag > kDiagStd)
        fit3d_report(ctx, "(/,2X,\"Polynomial Coeff found Surface# =\",I5,/,5X,\"Max Solution Error,  Epsilon =\",1PE12.4)",
                     {lc.lens, res.solerr});
}

// The coefficients of each case, those below 1e-12 of the case's largest set to 0.
void fit3d_keepcoefs(const FitSlotResult& res, int nnz, std::int64_t ndt, Fit3dLens& f)
{
    // Stored term by term with the cases inside a term, the layout that the residuals, the scratch
    // records and the listings index.
    f.coef.assign(static_cast<std::size_t>(nnz) * static_cast<std::size_t>(ndt), 0.0);
    for (std::int64_t k = 0; k < ndt; ++k) {
        double m = 0.0;
        for (int J = 0; J < nnz; ++J) m = std::max(m, std::abs(res.coefat(J, static_cast<int>(k))));
        for (int J = 0; J < nnz; ++J) {
            const double c = res.coefat(J, static_cast<int>(k));
            // The limit scales with the case: with a largest coefficient of 40, those below 4e-11
            // become 0. If all are 0 the limit is 0 as well, the comparison fails and the zeros
            // are kept as they are.
            f.coef[static_cast<std::size_t>(J) * static_cast<std::size_t>(ndt) + static_cast<std::size_t>(k)] =
                std::abs(c) < 1e-12 * m ? 0.0 : c;
        }
    }
}

// One lens: its points, terms, design matrix, solve, coefficients and residual statistics.
Fit3dLens fit3d_lens(RunContext& ctx, const Fit3dLensCtx& lc, bool keepresidual, std::int64_t keepcases)
{
    const Fit3dCall& call = *lc.call;
    const std::int64_t ndt = call.ndt;
    Fit3dLens f;
    f.lens = lc.lens;
    f.slot = lc.slot;

    auto t0 = Fit3dClock::now();
    // This range and the point selection read the lens's full row list. From the axial length
    // onward the steps see only the weighted points, so the selection must come before them.
    fit3d_temprange(lc, f);
    Fit3dPointSet ps = fit3d_points(ctx, lc);
    std::vector<std::int64_t>& rows = ps.rows;
    std::vector<double>& w = ps.w;
    f.znorm = fit3d_axialnorm(ctx, lc, rows);
    TermTab tab;
    fit3d_termtable(ctx, lc, tab);

    // Kept terms, design matrix and normal equations.
    const Fit3dTerms terms = fit3d_terms(ctx, tab, lc.sid, lc.lmax);
    const int nnz = static_cast<int>(terms.terms.size());
    f.nnz = nnz;
    f.terms = terms.terms;
    const auto n = static_cast<std::int64_t>(rows.size());
    FitPoints pts;
    FitBasis design;
    fit3d_design(ctx, lc, terms, rows, f.znorm, pts, design);
    // The lens's temperatures, grid by case.
    Eigen::MatrixXd T(n, ndt);
    // The temperatures are copied into a dense matrix in the order of the packed rows, so row `i`
    // of `T`, of the design matrix and of the weights is the same grid.
    for (std::int64_t k = 0; k < ndt; ++k)
        for (std::int64_t i = 0; i < n; ++i) T(i, k) = call.temps.at(rows[static_cast<std::size_t>(i)], k);
    // The weights are copied rather than moved because the residual statistics still need `w`.
    pts.w = w;
    FitCaseData data;
    data.ncases = static_cast<int>(ndt);
    // Stride 1 between grids and `n` between cases matches the column storage of `T`, which must
    // stay alive until the normal equations are formed.
    data.data = CaseView{T.data(), 1, n};
    FitSlotResult res;
    res.nfit = nnz;
    res.ncases = static_cast<int>(ndt);
    normaleqs(design, pts, data, 0.0, 0.0, res.hmat, res.fmat, 1.0);
    if (call.times) call.times->basis += fit3d_seconds(t0);

    t0 = Fit3dClock::now();
    fit3d_solve(ctx, lc, terms, res, f);
    // Small coefficients are cleared before the residuals are formed, so the reported rms belongs
    // to the coefficients that are actually stored and written.
    fit3d_keepcoefs(res, nnz, ndt, f);
    if (call.times) call.times->solve += fit3d_seconds(t0);

    t0 = Fit3dClock::now();
    // Maps the design storage as an n by nnz matrix without a copy; `design` has to outlive `A`.
    Eigen::Map<const Eigen::MatrixXd> A(design.b.data(), n, nnz);
    fit3d_residuals(A, T, w, keepresidual, keepcases, f, ndt);
    if (call.times) call.times->residual += fit3d_seconds(t0);
    // Handed over last, after their final use. `entries` and `weight` then line up with the kept
    // residual values.
    f.entries = std::move(rows);
    f.weight = std::move(w);
    return f;
}

}  // namespace

// Runs in two passes over the lenses. The first selects and checks them and finds the sizes the
// database needs; the second fits one lens at a time and writes its tables, database part and
// scratch records. The residual files and the closing of the database wait until all fits are
// done. The result has one entry per fitted lens, in lens order, and is empty when none qualifies.
std::vector<Fit3dLens> fit3dpoly(RunContext& ctx, const Fit3dCall& call)
{
    const int diag = ctx.outopts.diagprt;
    const UnitTable& u = ctx.units;
    const GridArrays& g = *call.grids;
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    const std::int64_t ndt = call.ndt;
    std::vector<Fit3dLens> out;

    // Start, steps 1 to 3.
    if (diag > kDiagNone) {
        ctx.io.writelist(u.screen, {"  Begin 3D Polynomial Fit "});
        if (ctx.reportopen()) {
            ctx.io.write(u.report, "");
            ctx.io.write(u.report, kFitDashRule);
            ctx.io.write(u.report, "  Begin 3D Polynomial Fit");
            ctx.io.write(u.report, kFitDashRule);
        }
    }
    fit3d_openscratch(ctx, u.scr1, FileForm::Formatted);
    if (ctx.outopts.nodx > 0) fit3d_openscratch(ctx, u.scr4, FileForm::Unformatted);
    // `picks` has one place more than there are lenses because lenses count from 1; place 0 is
    // unused.
    int nlenfit = 0, mxz3d = call.mxz;
    std::vector<Fit3dPick> picks(static_cast<std::size_t>(nlens) + 1);
    for (int l = 1; l <= nlens; ++l) {
        Fit3dPick& p = picks[static_cast<std::size_t>(l)];
        p = fit3d_pick(ctx, l);
        const auto ss = static_cast<std::size_t>(ctx.lenstab.sid1[static_cast<std::size_t>(l)]);
        if (p.fit) {
            const int type = ctx.fitopts.fittype[ss];
            // Checked for all lenses before the first fit, so an unsupported family stops the run
            // before a database is opened or a lens is solved.
            if (!fit3d_familyok(type))
                stoprun(ctx, {" **Error: the 3D polynomial fit has no basis for the FITPOLY family of a lens",
                              fmt("(A,I8,A,I8,A,I5)", {"   LENID=", ctx.lenstab.id[static_cast<std::size_t>(l)], "   SID=",
                                                        ctx.surftab.id[ss], "   FITPOLY type=", type})});
            ++nlenfit;
            const int lmax = std::max(ctx.fitopts.fit3dzord[ss], 0);
            // The in-plane size is needed once per axial power: `mxz` 37 with axial order 2 asks
            // for 111. The largest lens sets the size for the whole database.
            mxz3d = std::max(mxz3d, call.mxz * (1 + lmax));
        } else if (p.has3d) {
            writewarn(ctx, {" ", listdirected({" **Warning: FIT3DP lens without a fitted FITPOLY surface, LENID=",
                                               ctx.lenstab.id[static_cast<std::size_t>(l)]}),
                            "   no 3D polynomial fit and no database records for it"});
        }
    }
    ctx.poly3d.nlenfit = nlenfit;
    ctx.poly3d.mxz3d = mxz3d;
    // Step 4.
    if (nlenfit == 0) {
        writewarn(ctx, {" ", " **Warning: No FIT3DP entries found", "   cannot write user grin database"});
        for (const char* l : {" ", " **Warning: No FIT3DP entries found", "   cannot write user grin database"})
            ctx.io.writelist(u.screen, {l});
        // Returned before the database and the polynomial scratch file are opened, so nothing is
        // left to close for them.
        return out;
    }
    // Steps 5 to 7.
    Udg3dpDb db;
    // When no database is wanted `db` is not opened here, and the tests of `db.open` further down
    // skip the database steps.
    if (call.database) udg3dpopen(ctx, nlenfit, ndt, mxz3d, db);
    const bool use3dp = ctx.opdopt.need3dp == 1;
    // Opened once ahead of the loop, because each lens adds its three records to the same file.
    // Opening it per lens would lose the earlier ones.
    if (use3dp) fit3d_openscratch(ctx, u.poly3dscr, FileForm::Formatted);
    if (ctx.iparam[kParam99] == 99 && ctx.reportopen()) {
        ctx.io.writelist(u.report, {"$ "});
        ctx.io.writelist(u.report, {"nlenfit=", nlenfit});
        ctx.io.writelist(u.report, {"ndt    =", static_cast<long>(ndt)});
        ctx.io.writelist(u.report, {"mxz3d  =", mxz3d});
        ctx.io.writelist(u.report, {"nsize  =", kUdgTablePoints});
        ctx.io.writelist(u.report, {"nevlwvl=", std::max(ctx.cardcounts.evlwvl, 1)});
        ctx.io.writelist(u.report, {"sfseq  =", ctx.optunitfactor});
        ctx.io.writelist(u.report, {"sf2mm  =", udgsf2mm(ctx.runcontrol.lenunit)});
    }

    // Also decides whether the fits keep their residuals in memory, and `filecases` caps how many
    // cases are kept per lens.
    const bool files = ctx.outopts.nod > 0 && (ctx.runcontrol.feapost == FeaPost::Patran || ctx.runcontrol.feapost == FeaPost::Femap);
    const std::int64_t filecases = std::min<std::int64_t>(ndt, kFit3dFileCases);
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    // Sorts the grid rows by lens in one pass, so the loop needn't scan the whole grid table for
    // each lens. Owners that aren't lenses go to group 0, which the loop from 1 doesn't visit.
    const OwnerRows lensrows = groupbyowner(ngt, static_cast<std::size_t>(nlens), [&](std::size_t r) -> std::size_t {
        const int o = g.gridtab[r][0];
        return o < 0 ? static_cast<std::size_t>(-o) : 0;
    });
    for (int l = 1; l <= nlens; ++l) {
        if (!picks[static_cast<std::size_t>(l)].fit) continue;
        const auto sl = static_cast<std::size_t>(l);
        Fit3dLensCtx lc;
        lc.lens = l;
        lc.slot = ctx.lenstab.sid1[sl];
        const auto ss = static_cast<std::size_t>(lc.slot);
        lc.sid = ctx.surftab.id[ss];
        lc.lmax = std::max(ctx.fitopts.fit3dzord[ss], 0);
        lc.diag = diag;
        lc.call = &call;
        lc.rows = lensrows.of(sl);
        if (diag > kDiagNone && ctx.reportopen()) {
            ctx.io.write(u.report, "");
            ctx.io.write(u.report, kFitDashRule);
            ctx.io.write(u.report, "(/,2X,\"Begin 3D Polynomial Fit of Lens#=\",I5,2X,\"LENID=\",I8,2X,\"FCID=\",I8)",
                         {l, ctx.lenstab.id[sl], ctx.surftab.fcid[ss]});
        }
        Fit3dLens f = fit3d_lens(ctx, lc, files, filecases);
        if (diag > kDiagNone) fit3dcasetables(ctx, f, ndt);
        if (ctx.runcontrol.feapost == FeaPost::Patran)
            fit3d_report(ctx, "(/,2X,\"Results of fit can be viewed in nod file=\",/,2X,\"marvex_3D_Poly.res_tmpl\")", {});
        // The database and scratch steps read `f`, so they have to come before it is moved into
        // `out`.
        if (db.open) udg3dplens(ctx, f, ndt);
        if (use3dp) fit3d_scratch(ctx, f, ndt);
        if (ctx.iparam[kParam99] == 99 && ctx.reportopen()) {
            const int r = u.report;
            ctx.io.writelist(r, {"$ "});
            ctx.io.writelist(r, {"optid  =", ctx.surftab.opticid[ss]});
            ctx.io.writelist(r, {"smid   =", ctx.surftab.matid[ss]});
            ctx.io.writelist(r, {"reftemp=", ctx.lenstab.tref[sl]});
            ctx.io.writelist(r, {"tempmax=", f.tempmax});
            ctx.io.writelist(r, {"tempmin=", f.tempmin});
            ctx.io.writelist(r, {"ptyp   =", ctx.fitopts.fittype[ss]});
            ctx.io.writelist(r, {"ptyp3d =", codeof(ctx.fitopts.fit3dtype[ss])});
            ctx.io.writelist(r, {"nnz    =", f.nnz});
            ctx.io.writelist(r, {"fnorm1 =", ctx.fitopts.normrad[ss]});
            ctx.io.writelist(r, {"fnorm2 =", ctx.fitopts.norm2[ss]});
            ctx.io.writelist(r, {"znorm1 =", f.znorm});
            for (int J = 0; J < f.nnz; ++J) {
                const auto& t = f.terms[static_cast<std::size_t>(J)];
                // Lists the first case alone, found at the start of each term's run of `ndt`
                // coefficients; without cases it prints 0.
                ctx.io.write(r, "(2X,4I3,3(1PE22.14))",
                             {J + 1, t[1], t[2], t[3], ndt > 0 ? f.coef[static_cast<std::size_t>(J) * static_cast<std::size_t>(ndt)] : 0.0});
            }
        }
        out.push_back(std::move(f));
    }

    // After the last lens.
    if (files) fit3dresidualfiles(ctx, g, call.temps, out, ndt);
    // When closing the database reports false, the end banner is skipped but the fitted lenses are
    // still returned.
    if (db.open && !udg3dpclose(ctx, call, db, out)) return out;
    if (diag > kDiagNone && ctx.reportopen()) {
        ctx.io.write(u.report, "");
        ctx.io.write(u.report, kFitDashRule);
        ctx.io.write(u.report, "  End 3D poly fit");
        ctx.io.write(u.report, kFitDashRule);
    }
    return out;
}

}  // namespace marvex
