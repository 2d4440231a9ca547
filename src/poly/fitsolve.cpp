// Inversion, checks and coefficients of the linear fit.
#include "poly/fitsolve.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Turns the normal equations of a slot into coefficients and decides whether the result can be
// kept. hrowcheck only measures how strongly the rows of the matrix couple; solvefit inverts the
// matrix, multiplies the inverse into the right-hand sides and measures the errors of both steps.
// When the inverse error passes its tolerance, inversetolerable separates a fit worth keeping from
// one kept as undetermined, and singularstop ends the run for the rest. The matrices are
// column-major over the nfit active columns, and only the final coefficients are spread over all
// nzc places.
void hrowcheck(FitSlotResult& res)
{
    const int n = res.nfit;
    res.rowdiag.assign(static_cast<std::size_t>(n), 0.0);
    res.rowoff.assign(static_cast<std::size_t>(n), 0.0);
    res.rowratio.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double diag = res.hmat[static_cast<std::size_t>(i + n * i)], off = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != i) off = std::max(off, std::abs(res.hmat[static_cast<std::size_t>(i + n * j)]));
        res.rowdiag[static_cast<std::size_t>(i)] = diag;
        res.rowoff[static_cast<std::size_t>(i)] = off;
        // The ratio is the largest off-diagonal size over the diagonal: a diagonal of 4 with
        // entries -2 and 1 beside it gives 0.5. A diagonal within 1e-20 of zero gives 0 instead of
        // a division by almost nothing.
        res.rowratio[static_cast<std::size_t>(i)] = std::abs(diag) > 1e-20 ? off / diag : 0.0;
    }
}

// Callers go straight on after this call as if it did not return, so it has to end in stoprun.
// failedinverse adds the lines that tell a failed check from a matrix that could not be inverted.
void singularstop(RunContext& ctx, int sid, int diagprt, bool failedinverse)
{
    std::vector<std::string> lines;
    if (failedinverse) {
        ctx.io.writelist(ctx.units.screen, {"  **Error: Failed Inverse check: SID=", sid});
        if (diagprt >= kDiagStd && ctx.reportopen()) ctx.io.writelist(ctx.units.report, {"  **Error: Failed Inverse check"});
    }
    lines.push_back(listdirected({"  **Error: Polynomial Coeff Matrix Singular"}));
    lines.push_back(listdirected({"    for SID=", sid}));
    for (const char* text :
         {"  Trying to fit too high order for # data points", "  Determine if mesh is dense enough to fit chosen",
          "    polynomial max orders", "  Check .fit file to see if # nodes found on",
          "    each surface is reasonable.  If not, then", "    check surface definition: Property, elem range",
          "  Check Node summary of failed surface", "    Does Rmax,Xmax,Xmin,etc make sense",
          "    Check Error in node location listing", "  Check surface prescription vs FE model",
          "    for consistency, units, sign", "    Does specified RoC have correct sign",
          "  Check all units; specification of aperture in m", "    for an FEA model in mm will aperture out nodes",
          "  If FE model is offset from parent vertex axis", "    Use Marvex SUROFF to fit to offset coord sys"})
        lines.push_back(listdirected({text}));
    stoprun(ctx, lines, diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen);
}

namespace {

// Entry (i, j) is read at i + ld * j, so ld is the stored column length even when fewer rows are
// printed. A null row selects the default format, which puts six values on a line: 14 columns take
// three lines.
void dumpmatrix(ChannelTable& io, int unit, const double* a, int rows, int cols, int ld, const char* row)
{
    std::vector<FArg> args;
    for (int i = 0; i < rows; ++i) {
        args.clear();
        args.emplace_back(i + 1);
        for (int j = 0; j < cols; ++j) args.emplace_back(a[i + static_cast<std::size_t>(ld) * j]);
        io.write(unit, row ? row : "(2X,I4,2X,6(1P,E12.4),20(/,8X,6(1P,E12.4)))", args);
    }
}

}  // namespace

// Called only once the inverse error is above solvefit's tolerance. With 10 columns and a
// condition number of 1e8, the rounding bound is 10 * 64 * 2.2e-16 * 1e8, about 1.4e-5, so an
// error of 1.2e-5 passes the first test although the tolerance is 1e-5.
bool inversetolerable(const FitSlotResult& res, const std::vector<double>& C)
{
    using Mat = Eigen::MatrixXd;
    const int n = res.nfit, ncase = res.ncases;
    // Without cases there are no equations to confirm the coefficients, so the answer is no.
    if (n <= 0 || ncase <= 0) return false;
    const double eps = std::numeric_limits<double>::epsilon();
    // The error a correctly computed inverse of this size and conditioning can have.
    if (res.inverr > n * 64.0 * eps * res.cond1) return false;
    // The coefficients must be determined to the digits the reports print: beyond that the
    // system is singular in all but rounding (a set of terms the nodes cannot tell apart).
    if (!(eps * res.cond1 <= kFitCondLimit)) return false;
    // And they must solve the fit equations of every case.
    Eigen::Map<const Mat> H(res.hmat.data(), n, n);
    Eigen::Map<const Mat> Fm(res.fmat.data(), n, ncase);
    Eigen::Map<const Mat> Cm(C.data(), n, ncase);
    for (int c = 0; c < ncase; ++c) {
        // The misfit is judged against the largest right-hand side of its own case, so a case of
        // small data is not hidden by a large one. A case of all zeros passes only with a misfit
        // of exactly 0.
        const double f = Fm.col(c).cwiseAbs().maxCoeff();
        const double r = (H * Cm.col(c) - Fm.col(c)).cwiseAbs().maxCoeff();
        if (r > kFitEquationTol * f) return false;
    }
    return true;
}

void solvefit(RunContext& ctx, int slot, int sid, int diagprt, double scale, bool listsolution,
              FitSlotResult& res, const SolveFitText& text)
{
    using Mat = Eigen::MatrixXd;
    const int n = res.nfit;
    const int ncase = res.ncases;
    const bool report = ctx.reportopen();
    // No active column leaves nothing to invert, and the norms below need at least one entry.
    if (n == 0) singularstop(ctx, sid, diagprt, false);

    // Inverse by the scaled solver, the identity as right-hand sides.
    std::vector<double> work(res.hmat);
    res.hinv.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) res.hinv[static_cast<std::size_t>(i + n * i)] = 1.0;
    std::vector<int> indx(static_cast<std::size_t>(n));
    std::vector<double> vv(static_cast<std::size_t>(n));
    int ierr = 0;
    // hinv goes in as the identity and comes back as the inverse. The solver gets the copy in work
    // because hmat is read again for the inverse check, the condition number and the solution
    // check.
    solvescaled(work.data(), n, n, res.hinv.data(), n, n, ierr, indx.data(), vv.data());
    if (ierr > 0) singularstop(ctx, sid, diagprt, false);

    Eigen::Map<const Mat> H(res.hmat.data(), n, n);
    Eigen::Map<const Mat> Hi(res.hinv.data(), n, n);
    Mat E = H * Hi;
    // The 1 is taken off only where the diagonal of H is positive; elsewhere the product entry
    // itself counts as the error.
    for (int i = 0; i < n; ++i)
        if (H(i, i) > 0.0) E(i, i) -= 1.0;
    res.inverr = E.cwiseAbs().maxCoeff();
    // Condition number in the 1-norm, the largest absolute column sum of H times that of its
    // inverse. For a diagonal matrix of 4 and 0.01 it is 4 * 100 = 400.
    res.cond1 = H.cwiseAbs().colwise().sum().maxCoeff() * Hi.cwiseAbs().colwise().sum().maxCoeff();
    res.inverrtol = n * 1e-6;

    const int scr = ctx.units.screen, rep = ctx.units.report;
    if (diagprt > kDiagNone) {
        ctx.io.writelist(scr, {"  Inverse Coef check for Surface#=", slot});
        ctx.io.writelist(scr, {"  Max error on Inverse Coef check=", res.inverr});
    }
    if (diagprt > kDiagStd && report)
        ctx.io.write(rep, "(/,2X,'Inverse Coef check for Surface# =',I5,/,5X,'Max Inverse Coef check error =',1P,E12.4)",
                     {text.reportnumber < 0 ? slot : text.reportnumber, res.inverr});
    if (diagprt > kDiagHigh && report) {
        ctx.io.write(rep, "(/,/,/,5X,'H inverse')", std::span<const FArg>());
        dumpmatrix(ctx.io, ctx.units.report, res.hinv.data(), n, n, n, text.matrixrow);
        ctx.io.write(rep, "(/,/,/,5X,'H*Hinverse - I')", std::span<const FArg>());
        dumpmatrix(ctx.io, ctx.units.report, E.data(), n, n, n, text.matrixrow);
    }

    // Coefficients of every case and the solution check.
    std::vector<double> C(static_cast<std::size_t>(n) * (ncase > 0 ? ncase : 0), 0.0);
    // C holds active columns only and is still in data units. With no cases, as for a map built
    // without data, just the inverse and its checks are produced.
    if (ncase > 0) {
        Eigen::Map<const Mat> Fm(res.fmat.data(), n, ncase);
        Eigen::Map<Mat> Cm(C.data(), n, ncase);
        Cm.noalias() = Hi * Fm;
        res.solerr = solcheck(res.hmat.data(), n, n, C.data(), res.fmat.data(), ncase);
    } else {
        res.solerr = 0.0;
    }
    // Three outcomes follow: kept with a warning, kept but marked undetermined, or stopped. The
    // middle one needs either an error that rounding explains at this conditioning or a small
    // enough solution error, which only counts when there are cases.
    if (res.inverr > res.inverrtol) {
        if (inversetolerable(res, C)) {
            res.inversewarned = true;
            writewarn(ctx, {listdirected({" **Warning: Inverse check of polynomial fit, SID=", sid}),
                            listdirected({"   max error", res.inverr, "> tolerance", res.inverrtol}),
                            listdirected({"   condition number", res.cond1}),
                            "   the coefficients solve the fit equations; fit kept"});
        } else if (res.inverr <= n * 64.0 * std::numeric_limits<double>::epsilon() * res.cond1 ||
                   (ncase > 0 && res.solerr <= kFitEquationTol)) {
            // Singular but for rounding, or coefficients that still solve the equations: they
            // are not determined (terms the nodes cannot tell apart). Kept, and said so.
            res.inversewarned = true;
            res.undetermined = true;
            writewarn(ctx, {listdirected({" **Warning: Polynomial fit nearly singular, SID=", sid}),
                            listdirected({"   max error on inverse check", res.inverr, "> tolerance", res.inverrtol}),
                            listdirected({"   condition number", res.cond1}),
                            "   coefficients are NOT determined: check node count against the orders"});
        } else {
            singularstop(ctx, sid, diagprt, true);
        }
    }
    if (listsolution) {
        if (diagprt > kDiagNone) {
            ctx.io.writelist(scr, {"  Polynom Coef found for Surface#=", slot});
            ctx.io.writelist(scr, {"  Epsilon check on Solution Vect =", res.solerr});
        }
        if (diagprt > kDiagStd && report)
            ctx.io.write(rep, "(/,2X,'Polynomial Coeff found Surface# =',I5,/,5X,'Max Solution Error,  Epsilon =',1P,E12.4)",
                         {slot, res.solerr});
    }
    // Places without an active column keep the 0 set here: with places 0, 2 and 3 of 6 active,
    // places 1, 4 and 5 stay 0. Dividing by scale takes the coefficients out of data units, so 0.5
    // at a scale of 0.001 is stored as 500.
    res.coef.assign(static_cast<std::size_t>(res.nzc) * (ncase > 0 ? ncase : 0), 0.0);
    const double inv = 1.0 / scale;
    for (int c = 0; c < ncase; ++c)
        for (int i = 0; i < n; ++i)
            res.coefat(res.places[static_cast<std::size_t>(i)], c) = C[static_cast<std::size_t>(i + n * c)] * inv;
}

}  // namespace marvex
