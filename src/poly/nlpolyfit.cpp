// The slot and case walk of the nonlinear-path fit and the solution of each case.
#include "poly/nlpolyfit.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "fitviews/fittypes.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "run/warnings.hpp"
#include "poly/fitslot.hpp"
#include "poly/fitsolve.hpp"
#include "poly/nlfitlistings.hpp"
#include "poly/nlfitresidual.hpp"
#include "poly/normaleq.hpp"
#include "poly/polywrite.hpp"
#include "poly/writecoef.hpp"
#include "fitviews/resultsview.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Fits a polynomial to the data of each slot, solving every case on its own because the points
// move with the deformation and so change the basis and the normal matrix. A case passes from
// points to basis, equations, solution and residual, and each step reads what the one before left
// in the shared points, basis and slot result. The matrices in that result are overwritten by the
// next case, while coefficients and statistics are kept per case. Tables and files are written
// after the slot's last case, part of them through a scratch unit that is copied to the report at
// the end.
void openscratch(RunContext& ctx, int unit)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, "", FileStatus::Scratch, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", "   " + why});
}

// Reached when the solver returns a positive error code, for the inverse or for the solution. The
// stop text goes to the screen only, so the report gets its own lines first, unless diagnostics
// are off.
[[noreturn]] void nlpolyfit_singular(RunContext& ctx, int diag)
{
    warnbeforestop(ctx);
    if (diag > kDiagNone)
        reportlines(ctx, {" **Error: Polynomial Coef Matrix Singular", " Trying to fit to high order for # data points"});
    stoprun(ctx, {"  **Error: Polynomial Coef Matrix Singular", "  Trying to fit to high order for # data points"},
            StopTo::Screen);
}

// Used when the inverse misses its tolerance and the solution also fails to satisfy the equations;
// the inverse check alone does not stop the run.
[[noreturn]] void failedinverse(RunContext& ctx, int diag)
{
    warnbeforestop(ctx);
    if (diag > kDiagNone) reportlines(ctx, {" **Error: Failed Inverse check"});
    stoprun(ctx, {"  **Error: Failed Inverse check"}, StopTo::Screen);
}

// The slot's entries at the deformed positions of case c, in its fit frame, with their
// area weights (normalised to sum 1 over the slot).
void casepoints(RunContext& ctx, const NlFitSlot& ns, const GridArrays& g, const DefXyz& defxyz, std::int64_t c,
                FitPoints& p)
{
    const auto n = static_cast<std::size_t>(ns.count);
    // ns.first counts from 1, p.first from 0. The case number c counts from 1 here, while
    // solvecase and nlresidualcase take it from 0.
    p.first = ns.first - 1;
    p.x.resize(n), p.y.resize(n), p.z.resize(n), p.w.resize(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += g.gridwt[static_cast<std::size_t>(p.first) + i][0];
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t e = ns.first + static_cast<std::int64_t>(i);
        const double w = g.gridwt[static_cast<std::size_t>(e - 1)][0];
        // Weights 1, 1, 2 become 0.25, 0.25, 0.5. If the sum is not positive they stay as they
        // are, which avoids a division by 0.
        p.w[i] = sum > 0.0 ? w / sum : w;
        const double* q = defxyz.at(e, c);
        // No transformation is needed when both frames are the same, nor for an entry without
        // weight, which nlresidualcase skips.
        if (ns.fcid == ns.vcid || !(p.w[i] > 0.0)) {
            p.x[i] = q[0], p.y[i] = q[1], p.z[i] = q[2];
            continue;
        }
        Vec3 out{}, nat{};
        transpt(ctx, ns.fcid, ns.vcid, Vec3{q[0], q[1], q[2]}, out, nat);
        p.x[i] = out[0], p.y[i] = out[1], p.z[i] = out[2];
    }
}

// Inverse, its check and the solution of one case; stores the coefficients of case c.
void solvecase(RunContext& ctx, int slot, int diag, double scale, int c, FitSlotResult& res)
{
    using Mat = Eigen::MatrixXd;
    const int n = res.nfit;
    const bool report = ctx.reportopen();
    const int scr = ctx.units.screen, rep = ctx.units.report;
    // Clears all places first, so a term that has no column in the fit keeps the coefficient 0;
    // with no columns at all the case ends with zeros.
    for (int place = 0; place < res.nzc; ++place) res.coefat(place, c) = 0.0;
    if (n == 0) return;

    // The solver works in the matrix it is given, so it gets a copy and res.hmat stays intact for
    // the checks. Solving against the identity leaves the inverse in res.hinv.
    std::vector<double> work(res.hmat);
    res.hinv.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) res.hinv[static_cast<std::size_t>(i + n * i)] = 1.0;
    std::vector<int> indx(static_cast<std::size_t>(n));
    std::vector<double> vv(static_cast<std::size_t>(n));
    int ierr = 0;
    solvescaled(work.data(), n, n, res.hinv.data(), n, n, ierr, indx.data(), vv.data());
    if (ierr > 0) nlpolyfit_singular(ctx, diag);
    Eigen::Map<const Mat> H(res.hmat.data(), n, n);
    Eigen::Map<const Mat> Hi(res.hinv.data(), n, n);
    Mat E = H * Hi;
    for (int i = 0; i < n; ++i)
        if (H(i, i) > 0.0) E(i, i) -= 1.0;
    res.inverr = E.cwiseAbs().maxCoeff();
    // Condition number in the 1-norm: the largest absolute column sum of H times that of its
    // inverse.
    const double cond = H.cwiseAbs().colwise().sum().maxCoeff() * Hi.cwiseAbs().colwise().sum().maxCoeff();
    // The tolerance grows with the order and, for badly conditioned systems, with the condition
    // number. With n = 10 and cond = 1e6 the rounding term is about 1.4e-8, so 1e-6 applies and
    // the limit is 1e-5; with cond = 1e10 it is about 1.4e-4 and the limit rises to 1.4e-3.
    res.inverrtol = n * std::max(1e-6, 64.0 * std::numeric_limits<double>::epsilon() * cond);
    if (diag > kDiagNone) {
        ctx.io.writelist(scr, {"  Inverse Coef check for Surface =", slot});
        ctx.io.writelist(scr, {"  Max error on Inverse Coef check=", res.inverr});
    }
    if (diag >= kDiagMed && report)
        ctx.io.write(rep, "(/,2X,'Inverse Coef check for Surface  =',I5,/,5X,'Max Inverse Coef check error =',1PE12.4)",
                     {slot, res.inverr});
    if (diag >= kDiagDebug && report) {
        ctx.io.write(rep, "(/,/,/,5X,'H inverse')", std::span<const FArg>());
        nllistmatrix(ctx.io, ctx.units.report, res.hinv, n);
        ctx.io.write(rep, "(/,/,/,5X,'H*Hinverse - I')", std::span<const FArg>());
        std::vector<double> e(E.data(), E.data() + E.size());
        nllistmatrix(ctx.io, ctx.units.report, e, n);
    }

    // The solution by a fresh copy of H and its check.
    work = res.hmat;
    // x starts as the right-hand side and is solved in place; res.fmat itself must stay unchanged
    // because solcheck compares against it.
    std::vector<double> x(res.fmat);
    solvescaled(work.data(), n, n, x.data(), 1, n, ierr, indx.data(), vv.data());
    if (ierr > 0) nlpolyfit_singular(ctx, diag);
    res.solerr = solcheck(res.hmat.data(), n, n, x.data(), res.fmat.data(), 1);
    if (res.inverr > res.inverrtol) {
        // A check that fails only by the rounding of an ill-conditioned but sound system is
        // reported; a solution that does not satisfy the equations stops the run.
        if (res.solerr > 1e-6) failedinverse(ctx, diag);
        res.inversewarned = true;
        writewarn(ctx, {listdirected({" **Warning: Inverse check of NL polynomial fit, Surface#=", slot}),
                        listdirected({"   max error", res.inverr, "> tolerance", res.inverrtol}),
                        "   the coefficients solve the fit equations; fit kept"});
    }
    if (diag > kDiagNone) {
        ctx.io.writelist(scr, {"  Polynom Coef found for Surface =", slot});
        ctx.io.writelist(scr, {"  Epsilon check on Solution Vect =", res.solerr});
    }
    if (diag >= kDiagMed && report)
        ctx.io.write(rep, "(/,2X,'Polynomial Coeff found Surface  =',I5,/,5X,'Max Solution Error,  Epsilon =',1PE12.4)",
                     {slot, res.solerr});
    // places maps the compressed unknown i to its place in the full coefficient list. Dividing by
    // scale here is what nlresidualcase reverses when it multiplies by L.
    for (int i = 0; i < n; ++i) res.coefat(res.places[static_cast<std::size_t>(i)], c) = x[static_cast<std::size_t>(i)] / scale;
}

}  // namespace

NlFitOutcome nlpolyfit(RunContext& ctx, const NlFitCall& call, const std::vector<NlFitSlot>& slots,
                       const GridArrays& g, ResultsArray& ra, const DefXyz& defxyz)
{
    NlFitOutcome out;
    const FitSettings& set = call.settings;
    const int diag = set.diagprt;
    const UnitTable& u = ctx.units;
    // A scale of 0 or less is replaced by 1, since coefficients and statistics are divided by it.
    const double L = call.scale > 0.0 ? call.scale : 1.0;
    if (diag > kDiagNone) ctx.io.writelist(u.screen, {"  Begin NL Polynomial Fit "});
    openscratch(ctx, u.scr1);
    const bool trace = call.run.outnodx == 1;
    if (trace) openscratch(ctx, u.scr4);

    // One result per slot at the same index; a slot skipped below keeps its default entry.
    out.results.assign(slots.size(), FitSlotResult{});
    const int ncase = static_cast<int>(ra.ndt);
    // The writers print one case block per case: a case without a row prints defaults.
    FitRunInfo run = call.run;
    if (static_cast<int>(run.cases.size()) < ncase) run.cases.resize(static_cast<std::size_t>(ncase));
    FitBasis basis;
    FitPoints pts;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const NlFitSlot& ns = slots[i];
        const FitSlotInput& in = ns.input;
        FitSlotResult& res = out.results[i];
        // Fewer than two entries, no polynomial type or no cases leaves nothing to fit.
        if (ns.count < 2 || in.family.type == polytype::NONE || ncase <= 0) continue;
        if (diag > kDiagNone) nllistheader(ctx.io, ctx.units.report, in.slot, in.sid);
        fitterms(ctx, set, in, true, res);
        fitcolumns(res.terms, res.columns, res.places);
        res.nfit = static_cast<int>(res.columns.size());
        res.ncases = ncase;
        res.coef.assign(static_cast<std::size_t>(res.nzc) * ncase, 0.0);
        res.magphase.assign(res.coef.size(), 0.0);
        res.termstats.assign(res.coef.size(), 0.0);
        res.fitstats.assign(static_cast<std::size_t>(6) * ncase, 0.0);
        // Names the last case and the slot's last entry: first = 101 and count = 50 give entry
        // 150. The stride and the data pointer for this slot are read only after this call.
        ra.row(ctx, RowGroup::DistSecond, ra.ndt, ns.first + ns.count - 1, 6);

        const std::int64_t casestride = static_cast<std::int64_t>(ra.stride) * ra.ngt;
        for (int c = 0; c < ncase; ++c) {
            // The basis depends on the points, so both are rebuilt for each case and must stay
            // unchanged until nlresidualcase has used them.
            casepoints(ctx, ns, g, defxyz, c + 1, pts);
            buildbasis(in.family, res.columns, pts, false, basis);
            FitCaseData data;
            data.ncases = 1;
            data.scale = L;
            // Points at value 9 of the first entry of case c, casestride values beyond the
            // previous case. One case is passed at a time, so res.fmat holds a single right-hand
            // side.
            data.data = CaseView{ra.dist.data() + planeplace(ra, 9) + casestride * c, ra.stride, 0};
            normaleqs(basis, pts, data, 0.0, 0.0, res.hmat, res.fmat);
            hrowcheck(res);
            if (diag >= kDiagMed) nllistorthogonality(ctx.io, ctx.units.report, res);
            if (diag >= kDiagHigh && ctx.reportopen()) {
                ctx.io.write(u.report, "(/,/,/,5X,'Compressed Coef Matrix H in eqn HC=F')", std::span<const FArg>());
                nllistmatrix(ctx.io, ctx.units.report, res.hmat, res.nfit);
            }
            solvecase(ctx, in.slot, diag, L, c, res);
            // Has to come before nlresidualcase, which sets negligible coefficients to 0; the
            // listing is meant to include the small terms.
            if (diag >= kDiagDebug) nllistsolution(ctx.io, ctx.units.report, res, c);
            NlResidualCase rc;
            rc.slot = in.slot;
            rc.c = c;
            rc.fam = in.family;
            rc.surgeom = ns.surgeom;
            rc.scale = L;
            rc.pts = &pts;
            rc.basis = &basis;
            rc.field = call.residualfield;
            rc.dispcomp = call.dispcomp;
            rc.g = &g;
            rc.traceunit = trace ? u.scr4 : 0;
            nlresidualcase(ctx, rc, ra, res);
        }
        res.fitted = true;
        res.maxterm = res.nterms;

        // After the slot's last case: the tables, records, fit report and coefficient files.
        if (diag > kDiagNone) nllistetable(ctx.io, ctx.units.report, run, ns.info, in.slot, in.sid, L, res);
        // Not tied to the diagnostic level: the records are written whenever their channel is
        // open.
        nlwriterecords(ctx.io, u.scr3, in.sid, res);
        if (diag > kDiagNone) {
            PolyWriteSlot ws;
            ws.slot = in.slot, ws.sid = in.sid, ws.type = in.family.type;
            ws.rn = in.family.rn, ws.r2 = in.family.r2, ws.wvl = L;
            polywrite(ctx, u.scr1, kFitStageInput, ws, run, ns.info, res, nullptr);
        }
        if (run.outcof1 || run.outcof2 || run.outcof3) {
            CoefSlot cs{in.slot, in.sid, in.family.type, ns.info.rnorm, in.a, L};
            writecoef(ctx, kFitStageInput, cs, run, res);
        }
    }
    // polywrite's text for all slots collects in scr1, so it must be copied before the unit is
    // closed; with the report closed it is dropped.
    if (ctx.reportopen()) copyscr(ctx.io, u.scr1, u.report);
    ctx.io.close(u.scr1);
    return out;
}

}  // namespace marvex
