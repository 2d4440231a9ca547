// Layout fitness (see genfitness.hpp). The factors of a surface come from fixed blocks of its
// grids, each reduced to a triangular factor on its own (in parallel), then combined in block
// order, so the factors do not depend on the thread count.
#include "actuators/genfitness.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "actuators/acecon.hpp"
#include "actuators/actclamp.hpp"
#include "actuators/adsbound.hpp"
#include "actuators/boundedstep.hpp"
#include "actuators/boundprob.hpp"
#include "actuators/dotdrive.hpp"
#include "actuators/strokeflag.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "common/parallel.hpp"
#include "fitviews/normframe.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/fitdirection.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The upper triangular factor (ncol × ncol) of m's columns; m is overwritten.
Eigen::MatrixXd genfit_rfactor(Eigen::MatrixXd& m, Eigen::Index ncol)
{
    // The result keeps its full ncol rows even for a short block: with 3 rows and 5 columns the
    // lower 2 rows stay zero, so factors of different blocks can be stacked and compared by
    // column.
    Eigen::MatrixXd r = Eigen::MatrixXd::Zero(ncol, ncol);
    if (m.rows() == 0 || ncol == 0) return r;
    // The Ref type makes Eigen factor in place, so R is read from the upper triangle of m
    // afterwards. Q is dropped: RᵀR equals mᵀm, and the fitness needs just products and norms of
    // columns.
    Eigen::HouseholderQR<Eigen::Ref<Eigen::MatrixXd>> qr(m);
    const Eigen::Index k = std::min(m.rows(), ncol);
    r.topRows(k) = m.topRows(k).triangularView<Eigen::Upper>();
    return r;
}

// The factor of the rows of two factors stacked.
Eigen::MatrixXd genfit_combine(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b)
{
    // The stacked matrix has the same column products as the rows behind both factors together, so
    // combining blocks one after another gives a factor of the whole surface.
    Eigen::MatrixXd m(a.rows() + b.rows(), a.cols());
    m << a, b;
    return genfit_rfactor(m, a.cols());
}

// One block's displacement factor rd and tilt factor rt, kept apart because the slope fraction
// weighs them differently later.
struct GenFitBlock {
    Eigen::MatrixXd rd, rt;
};

}  // namespace

FitnessFactors fitnessfactors(RunContext& ctx, const FitnessInput& in)
{
    const GridArrays& g = in.grids;
    const ResultsArray& ra = in.ra;
    FitnessFactors f;
    f.nat = static_cast<int>(ra.nat);
    f.ndt = ra.ndt;
    f.slopefrac = ctx.actctl.slopefrac;
    // The errors are divided by this value, so a wavelength that is not positive becomes 1 and
    // leaves them unscaled.
    f.wavelength = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const auto nn = static_cast<std::size_t>(f.nat);
    ActCaseIds acts = actcaseids(in.cases, f.nat);
    f.actids = std::move(acts.ids);
    f.nact0 = acts.nread;
    // Actuators beyond the acecon.nact entries keep open bounds.
    f.lower.assign(nn, -kOpenBound);
    f.upper.assign(nn, kOpenBound);
    for (std::size_t k = 1; k <= nn; ++k)
        if (static_cast<std::int64_t>(k) <= in.acecon.nact) {
            f.lower[k - 1] = in.acecon.lower(static_cast<std::int64_t>(k));
            f.upper[k - 1] = in.acecon.upper(static_cast<std::int64_t>(k));
        }
    // One array with all lower bounds followed by all upper bounds: with nat = 3, actuator 2 has
    // its lower bound at place 1 and its upper bound at place 4.
    f.bounds = f.lower;
    f.bounds.insert(f.bounds.end(), f.upper.begin(), f.upper.end());

    // Column order of both factors: the nat actuator cases first, then the ndt load cases. The
    // solve relies on it when it picks actuator columns by number and takes the load cases as the
    // rightmost ndt.
    const auto ncol = static_cast<Eigen::Index>(f.nat + f.ndt);
    const std::vector<SlotRange> ranges = slotranges(g, ctx.cardcounts.nslot);
    // A negative place means that the results hold no such value; the displacement entries of the
    // load cases are then 0.
    const int p9 = planeplace(ra, 9);
    for (int s = 1; s <= ctx.cardcounts.nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ss < ranges.size() ? ranges[ss] : SlotRange{};
        FitnessSlot fs;
        fs.slot = s;
        fs.grids = sr.count;
        const double area = ss < g.slotwt.size() ? g.slotwt[ss][0] : 0.0;
        // The side of a square holding one grid's share of the area: an area of 4 over 100 grids
        // gives 0.2. It turns rotations into lengths, so that tilts and displacements can be mixed
        // in one sum. An empty surface gets 0.
        fs.spacing = sr.count >= 1 ? std::sqrt(std::max(area, 0.0) / static_cast<double>(sr.count)) : 0.0;
        const double h = fs.spacing;
        const std::array<double, 3> axis = slotfitaxis(in.fitaxes, s);
        const int geom = ctx.surftab.geomtype[ss];
        const DispComp dispcomp = ctx.runcontrol.dispcomp;
        const auto count = static_cast<std::size_t>(std::max<std::int64_t>(sr.count, 0));
        // Each block writes to its own matrices and its own out, so the parallel parts share no
        // written data.
        std::vector<GenFitBlock> blocks = rowblockparts<GenFitBlock>(count, [&](std::size_t b, std::size_t e, GenFitBlock& out) {
            const auto nb = static_cast<Eigen::Index>(e - b);
            // A grid has one displacement row and two tilt rows. Both matrices start at zero
            // because grids without weight are skipped and must leave zero rows.
            Eigen::MatrixXd wd = Eigen::MatrixXd::Zero(nb, ncol), wt = Eigen::MatrixXd::Zero(2 * nb, ncol);
            for (std::size_t i = b; i < e; ++i) {
                const std::int64_t entry = sr.first + static_cast<std::int64_t>(i);
                const auto ie = static_cast<std::size_t>(entry - 1);
                const double w = g.gridwt[ie][0];
                if (!(w > 0.0)) continue;
                // The rows carry the square root of the weight, so that the squared norm of a
                // column sums weight times value squared.
                const double sw = std::sqrt(w), swh = sw * h;
                const std::array<double, 3> d = statsdirection(dispcomp, geom, g.gridnorm[ie], g.gridxyz[ie][kNodeTheta], axis);
                const double th = g.gridxyz[ie][kNodeTheta] * kDegToRad;
                // The images of the three unit vectors are taken once per grid. Combining them
                // with a rotation vector's components gives its components in the normal frame
                // without a call for every case; the first two are used as tilts.
                const std::array<double, 3> ex = normframe(g.gridnorm[ie], th, {1.0, 0.0, 0.0});
                const std::array<double, 3> ey = normframe(g.gridnorm[ie], th, {0.0, 1.0, 0.0});
                const std::array<double, 3> ez = normframe(g.gridnorm[ie], th, {0.0, 0.0, 1.0});
                const auto row = static_cast<Eigen::Index>(i - b);
                for (int j = 1; j <= f.nat; ++j) {
                    // The first three values are projected on the direction d, and the last three
                    // are rotations.
                    const double* u = sixvalues(ra, true, j, entry);
                    const auto col = static_cast<Eigen::Index>(j - 1);
                    wd(row, col) = sw * (u[0] * d[0] + u[1] * d[1] + u[2] * d[2]);
                    wt(2 * row, col) = swh * (ex[0] * u[3] + ey[0] * u[4] + ez[0] * u[5]);
                    wt(2 * row + 1, col) = swh * (ex[1] * u[3] + ey[1] * u[4] + ez[1] * u[5]);
                }
                for (std::int64_t c = 1; c <= f.ndt; ++c) {
                    const double* r = sixvalues(ra, false, c, entry);
                    const auto col = static_cast<Eigen::Index>(f.nat + c - 1);
                    // Load cases take their displacement from the stored value at p9, whereas the
                    // actuator cases above are projected here.
                    wd(row, col) = sw * (p9 >= 0 ? r[p9] : 0.0);
                    wt(2 * row, col) = swh * (ex[0] * r[3] + ey[0] * r[4] + ez[0] * r[5]);
                    wt(2 * row + 1, col) = swh * (ex[1] * r[3] + ey[1] * r[4] + ez[1] * r[5]);
                }
            }
            out.rd = genfit_rfactor(wd, ncol);
            out.rt = genfit_rfactor(wt, ncol);
        });
        fs.rd = Eigen::MatrixXd::Zero(ncol, ncol);
        fs.rt = Eigen::MatrixXd::Zero(ncol, ncol);
        // Combining in block order, not in the order the threads finish, keeps the rounding the
        // same from run to run. Each block is released once merged.
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            fs.rd = b == 0 ? blocks[b].rd : genfit_combine(fs.rd, blocks[b].rd);
            fs.rt = b == 0 ? blocks[b].rt : genfit_combine(fs.rt, blocks[b].rt);
            blocks[b] = GenFitBlock{};
        }
        // The squared norm of a load case's column in rd is its weighted sum of squared
        // displacements before any correction. The bounded methods receive it as the constant term
        // of their problem.
        fs.adsc0.resize(static_cast<std::size_t>(f.ndt));
        for (std::int64_t c = 0; c < f.ndt; ++c)
            fs.adsc0[static_cast<std::size_t>(c)] = fs.rd.col(static_cast<Eigen::Index>(f.nat + c)).squaredNorm();
        f.slots.push_back(std::move(fs));
    }
    return f;
}

namespace {

// What one layout's evaluation reads on every surface.
struct GenFitEval {
    // The members are references, so an evaluation must not outlive the call to boundsearch that
    // owns the list of used actuators.
    RunContext& ctx;
    const FitnessFactors& f;
    const std::vector<int>& sel;
    const std::vector<int>& used;  // the actuators that take part
    Acecon& acecon;
    int diag = 0, actdiag = 0, rep = 0, ncon = 0;
    OptMeth method = OptMeth::None;
    bool reportopen = false;
};

// One surface's least-squares solve for the used actuators: their columns of the two
// factors, the normal equations as formed (a0, b0 with B negated), the strokes x of every
// case and the residual columns R·[x; 1] of the displacement and tilt rows.
struct GenFitSolve {
    // While x is changed for a case, resd and rest of that case must be recomputed, since the
    // error is read from them and not from x.
    Eigen::MatrixXd du, tu, a0, b0, x, resd, rest;
    bool tilts = false;
};

// With sf = 0.25, d = 4 and gs = 24 the result is sqrt(6 + 3) = 3. The floor of 0 guards the
// square root against a negative mix.
double genfit_rms(double sf, double d, double gs) { return sf > 0.0 ? std::sqrt(std::max(sf * gs + (1.0 - sf) * d, 0.0)) : std::sqrt(d); }
// Q leaves lengths unchanged, so the norm of this short column equals the weighted sum over all
// grids of the surface.
double genfit_dsum(const GenFitSolve& s, Eigen::Index c) { return s.resd.col(c).squaredNorm(); }
double genfit_gsum(const GenFitSolve& s, Eigen::Index c) { return s.tilts ? s.rest.col(c).squaredNorm() : 0.0; }

// The unbounded solve of one surface. A singular normal matrix stops the run.
GenFitSolve genfit_solve(const GenFitEval& ev, const FitnessSlot& fs)
{
    const std::vector<int>& used = ev.used;
    const auto nk = static_cast<Eigen::Index>(used.size());
    const auto nd = static_cast<Eigen::Index>(ev.f.ndt);
    const double sf = ev.f.slopefrac;
    const Eigen::Index ncol = fs.rd.cols();
    GenFitSolve s;
    s.du.resize(ncol, nk);
    s.tu.resize(ncol, nk);
    for (Eigen::Index k = 0; k < nk; ++k) {
        // The used list holds 1-based actuator numbers, which are column numbers of the factor
        // plus one.
        s.du.col(k) = fs.rd.col(used[static_cast<std::size_t>(k)] - 1);
        s.tu.col(k) = fs.rt.col(used[static_cast<std::size_t>(k)] - 1);
    }
    const auto dc = fs.rd.rightCols(nd);
    const auto tc = fs.rt.rightCols(nd);

    // Normal equations A X = B (B negated) and their solve.
    Eigen::MatrixXd a = (1.0 - sf) * (s.du.transpose() * s.du);
    Eigen::MatrixXd b = (1.0 - sf) * (s.du.transpose() * dc);
    if (sf != 0.0) {
        a.noalias() += sf * (s.tu.transpose() * s.tu);
        b.noalias() += sf * (s.tu.transpose() * tc);
    }
    b = -b;
    // Copies are kept because the solver works in place on a and b, and the bounded stage needs
    // the equations as they were formed.
    s.a0 = a;
    s.b0 = b;
    // Starts as a failure, so a layout without any used actuator ends in the stop below just as a
    // singular matrix does.
    int ierr = 1;
    if (nk > 0) {
        std::vector<int> indx(static_cast<std::size_t>(nk) + 1, 0);
        std::vector<double> vv(static_cast<std::size_t>(nk) + 1, 0.0);
        solvescaled(a.data(), static_cast<int>(nk), static_cast<int>(nk), b.data(), static_cast<int>(ev.f.ndt),
                    static_cast<int>(nk), ierr, indx.data(), vv.data());
    }
    if (ierr != 0) stoprun(ev.ctx, {listdirected({"  ***ACTUATOR MATRIX IS SINGULAR => CANNOT SOLVE"})}, StopTo::Screen);
    // The solver has left the strokes in b, one column per load case.
    s.x = std::move(b);

    // Residual columns R·[x; 1] of every load case.
    s.resd = dc;
    s.resd.noalias() += s.du * s.x;
    // The tilt residual is also formed when the slope fraction is 0, because the slope RMS is
    // still reported for a surface with a spacing.
    s.tilts = sf > 0.0 || fs.spacing > 0.0;
    if (s.tilts) {
        s.rest = tc;
        s.rest.noalias() += s.tu * s.x;
    }
    return s;
}

// The unbounded strokes of case c, the stroke bounds and the unbounded RMS uc.
void genfit_listunbounded(const GenFitEval& ev, Eigen::Index c, const std::vector<double>& start, double uc)
{
    RunContext& ctx = ev.ctx;
    const int rep = ev.rep;
    if (ev.diag >= kDiagMed) {
        ctx.io.writelist(ctx.units.screen, {"  Begin bounded search loadcase  =", static_cast<std::int64_t>(c + 1)});
        if (ev.reportopen) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  Begin bounded search for loadcase =" + fmt_i(c + 1, 8));
        }
    }
    if ((ev.diag >= kDiagMed || ev.actdiag >= kDiagStd) && ev.reportopen) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  List unbounded actuator soln & act bounds");
        ctx.io.write(rep, "      act#         value   lower bnd   upper bnd");
        for (std::size_t j = 0; j < start.size(); ++j) {
            // The list start covers all nat actuators, with zeros for those not selected, so these
            // are passed over.
            if (ev.sel[j] != 1) continue;
            ctx.io.write(rep, "     " + fmt_i(static_cast<std::int64_t>(j + 1), 5) + "  " + fmt_e(start[j], 12, 4, 0, 1) +
                                  fmt_e(ev.f.lower[j], 12, 4, 0, 1) + fmt_e(ev.f.upper[j], 12, 4, 0, 1));
        }
        ctx.io.write(rep, "  Unbounded surface RMS=" + fmt_e(uc, 13, 4, 0, 1));
    }
}

// The bounded strokes of one case by the deck's method into res. Returns false for a
// method that has none.
bool genfit_boundedmethod(const GenFitEval& ev, BoundedCall& call, std::vector<double>& full, std::vector<double>& rhs,
                          std::vector<double>& start, std::vector<double>& res, double uc)
{
    RunContext& ctx = ev.ctx;
    const int nat = ev.f.nat, rep = ev.rep;
    if (ev.method == OptMeth::Maxval) {
        int status = 0;
        actclamp(nat, nat, ev.f.bounds.data(), full.data(), rhs.data(), start.data(), res.data(), ev.sel.data(), ctx.io, rep,
                 status, ev.actdiag);
    } else if (ev.method == OptMeth::Adsopt) {
        if (ev.diag >= kDiagStd && ev.actdiag >= kDiagStd && ev.reportopen) {
            ctx.io.write(rep, "  ADS NLP approach");
            writeoptsettings(ctx);
        }
        double adsrms = 0.0;
        adsbound(call, ctx.optprm, adsrms);
    } else if (ev.method == OptMeth::Dotopt) {
        if (ev.diag >= kDiagStd && ev.actdiag >= kDiagStd && ev.reportopen) ctx.io.write(rep, "  DOT NLP approach");
        // This method gets the squared unbounded RMS as its constant term, in place of the
        // uncorrected sum the caller filled in.
        call.prob.c0 = uc * uc;
        dotdrive(call, ctx.optprm);
    } else {
        // The caller then keeps the unbounded strokes of the case.
        return false;
    }
    return true;
}

// Bounded stage: under LIMIT, the cases that leave a stroke bound or meet constraint rows
// get the strokes of the deck's method, and their residual columns anew.
void genfit_bounded(const GenFitEval& ev, const FitnessSlot& fs, GenFitSolve& s)
{
    const FitnessFactors& f = ev.f;
    const std::vector<int>& used = ev.used;
    const int nat = f.nat;
    const auto nn = static_cast<std::size_t>(nat);
    const auto nk = static_cast<Eigen::Index>(used.size());
    const auto nd = static_cast<Eigen::Index>(f.ndt);
    const auto dc = fs.rd.rightCols(nd);
    const auto tc = fs.rt.rightCols(nd);
    // These arrays cover all nat actuators, since the bounded methods index by actuator number.
    // The call structure points into them, so they are refilled in place and never resized.
    std::vector<double> full(nn * nn, 0.0), rhs(nn), start(nn), res(nn);
    // Spreads the small matrix by column: with nat = 6 and used actuators 2 and 5, a0(0, 1) goes
    // to place 1 + 4 * 6 = 25. Rows and columns of unused actuators stay zero.
    for (Eigen::Index k = 0; k < nk; ++k)
        for (Eigen::Index l = 0; l < nk; ++l)
            full[static_cast<std::size_t>(used[static_cast<std::size_t>(k)] - 1) +
                 static_cast<std::size_t>(used[static_cast<std::size_t>(l)] - 1) * nn] = s.a0(k, l);
    std::optional<OptVarMap> map;
    for (Eigen::Index c = 0; c < nd; ++c) {
        // Clearing first leaves zeros at the unused actuators, as only the used ones are written
        // below.
        std::fill(rhs.begin(), rhs.end(), 0.0);
        std::fill(start.begin(), start.end(), 0.0);
        for (Eigen::Index k = 0; k < nk; ++k) {
            const auto j = static_cast<std::size_t>(used[static_cast<std::size_t>(k)] - 1);
            rhs[j] = s.b0(k, c);
            start[j] = s.x(k, c);
        }
        const StrokeFlag flag = strokeflag(ev.ctx.actctl.limits, f.nact0, ev.sel, f.lower, f.upper, start.data());
        // A case that needs no search keeps its unbounded strokes and residuals from genfit_solve.
        if (!needsboundedsearch(flag, ev.ncon)) continue;
        const double uc = genfit_rms(f.slopefrac, genfit_dsum(s, c), genfit_gsum(s, c));
        genfit_listunbounded(ev, c, start, uc);
        BoundedCall call;
        call.prob = BoundedProblem{nat, nat, f.bounds.data(), full.data(), rhs.data(), start.data(), ev.sel.data(),
                                   fs.adsc0[static_cast<std::size_t>(c)], f.wavelength};
        call.x = res.data();
        call.rows = BoundedRows{ev.acecon.rows, ev.acecon.cols, ev.acecon.matrix.data(), ev.ncon, ev.acecon.ids.data(),
                                ev.acecon.values.data(), static_cast<std::int64_t>(c + 1)};
        call.print = BoundedPrint{&ev.ctx.io, ev.rep, ev.actdiag, ev.diag};
        // Built at the first case that needs it and shared by the later ones, so it must depend on
        // the selection and bounds, which are common to all cases, and not on the strokes of one
        // case.
        if (optkitmethod(ev.method) && !map) map = boundedvarmap(call.prob);
        call.map = map ? &*map : nullptr;
        // Removes the strokes of the case searched before, as res is reused.
        std::fill(res.begin(), res.end(), 0.0);
        if (!genfit_boundedmethod(ev, call, full, rhs, start, res, uc)) continue;
        for (Eigen::Index k = 0; k < nk; ++k) s.x(k, c) = res[static_cast<std::size_t>(used[static_cast<std::size_t>(k)] - 1)];
        // The new strokes replace just column c, and its residuals follow from the same du and tu
        // as in the unbounded solve, so the error below is measured in the same way for both.
        s.resd.col(c) = dc.col(c) + s.du * s.x.col(c);
        if (s.tilts) s.rest.col(c) = tc.col(c) + s.tu * s.x.col(c);
    }
}

// The actuators used and the corrected error of every case of one surface (ACTDIAG 1 and above).
void genfit_listsurface(const GenFitEval& ev, const FitnessSlot& fs, int generation, const std::vector<double>& err)
{
    RunContext& ctx = ev.ctx;
    const int rep = ev.rep;
    const std::vector<int>& used = ev.used;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  Surface =" + fmt_i(fs.slot, 8) + "  Generation=" + fmt_i(generation, 8));
    ctx.io.write(rep, "  Actuators used in this generation");
    std::string line = "  ";
    for (std::size_t k = 0; k < used.size(); ++k) {
        line += fmt_i(ev.f.actids[static_cast<std::size_t>(used[k] - 1)], 9);
        // Eight numbers fill a line and the last one ends it: 10 actuators give lines of 8 and 2,
        // while 16 give two full lines and no empty third.
        if ((k + 1) % 8 == 0 || k + 1 == used.size()) {
            ctx.io.write(rep, line);
            line = "  ";
        }
    }
    ctx.io.write(rep, "  Surface error for each load case");
    line = "  ";
    for (std::size_t c = 0; c < err.size(); ++c) {
        line += fmt_e(err[c], 14, 3, 0, 1);
        // The same scheme with five errors to a line.
        if ((c + 1) % 5 == 0 || c + 1 == err.size()) {
            ctx.io.write(rep, line);
            line = "  ";
        }
    }
}

}  // namespace

void boundsearch(RunContext& ctx, const FitnessFactors& f, const std::vector<int>& sel, int generation, Acecon& acecon,
                 const ActDerived& derived, FitnessResult& out)
{
    const std::vector<int> used = usedactuators(sel, f.nat);
    GenFitEval ev{ctx, f, sel, used, acecon};
    ev.diag = ctx.outopts.diagprt;
    ev.actdiag = derived.diaglevel;
    ev.rep = ctx.units.report;
    ev.reportopen = ctx.io.isopen(ev.rep);
    ev.method = ctx.actctl.optmeth;
    ev.ncon = derived.ncon;
    const std::int64_t ndt = f.ndt;
    const auto nd = static_cast<Eigen::Index>(ndt);
    const double sf = f.slopefrac;
    const double lam = f.wavelength;

    // The caller may reuse one result for many layouts, so the maximum of the previous layout has
    // to be dropped here.
    out = FitnessResult{};
    out.slopefrac = sf;
    out.wavelength = lam;
    for (const FitnessSlot& fs : f.slots) {
        out.spacing = fs.spacing;
        const double h = fs.spacing;
        GenFitSolve s = genfit_solve(ev, fs);
        // Must run before the errors are taken, as it replaces strokes and residuals in s.
        if (ctx.actctl.limits > 0 && ndt > 0) genfit_bounded(ev, fs, s);

        // Corrected RMS of every load case; the largest over all surfaces is the fitness.
        std::vector<double> err(static_cast<std::size_t>(ndt), 0.0);
        // Errors of 0.3 and 0.5 on one surface and 0.4 on the next give a fitness of 0.5. The
        // displacement and slope parts stored with it belong to that same case and surface; an
        // equal later error does not replace them.
        for (Eigen::Index c = 0; c < nd; ++c) {
            const double d = genfit_dsum(s, c), gs = genfit_gsum(s, c);
            const double v = genfit_rms(sf, d, gs) / lam;
            err[static_cast<std::size_t>(c)] = v;
            if (v > out.fitness) {
                out.fitness = v;
                out.disprms = std::sqrt(d) / lam;
                // The tilt rows were multiplied by the spacing h, and dividing by it gives back
                // the slope: sqrt(gs) = 0.01 with h = 0.2 is 0.05. This value is not scaled by the
                // wavelength.
                out.sloperms = h > 0.0 ? std::sqrt(gs) / h : 0.0;
            }
        }
        if (ev.actdiag >= kDiagStd && ev.reportopen) genfit_listsurface(ev, fs, generation, err);
    }
}

}  // namespace marvex
