// Polynomial fit of the actuator influence functions of one slot (see actpolyfit.hpp). The
// basis is evaluated once for the slot and serves the normal equations of every actuator,
// the solution and the residuals, by dense products over fixed blocks of the slot's node
// entries spread across the cores (actpolyblocks.hpp).
#include "syswfe/actpolyfit.hpp"

#include <Eigen/Core>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "poly/fitbasis.hpp"
#include "poly/fitsolve.hpp"
#include "poly/polyfit.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "syswfe/actpolyblocks.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr double kActPolyRmsFloor = static_cast<double>(1.0e-10f);       // smallest RMS input with a percentage
constexpr double kActPolyInverseTol = 1.0e-6;                            // per fitted column

[[noreturn]] void actpolyfit_singular(RunContext& ctx)
{
    warnbeforestop(ctx);
    if (ctx.outopts.diagprt > 0)
        reportlines(ctx, {" **Error: Polynomial Coef Matrix Singular", " Trying to fit to high order for # data points"});
    stoprun(ctx, {listdirected({"  **Error: Polynomial Coef Matrix Singular"}),
                  listdirected({"  Trying to fit to high order for # data points"})},
            StopTo::Screen);
}

}  // namespace

void actpolyfit(RunContext& ctx, const ActPolyFitInput& in, std::vector<double>& coef, std::vector<double>& fitpct)
{
    const ResultsArray& ra = in.ra;
    const FitSlotResult& fit = in.fit;
    const int ks = in.slot.input.slot;
    const auto nat = static_cast<std::size_t>(std::max<std::int64_t>(ra.nat, 0));
    const auto nzc = static_cast<std::size_t>(std::max(fit.nzc, 0));
    const int diag = ctx.outopts.diagprt;
    const int actdiag = diag > 0 ? ctx.iparam[kParamActdiag] : 0;
    const bool talk = diag > 0 && actdiag > 1;
    const double lambda = ctx.solreals.wavelength;

    if (talk) ctx.io.writelist(ctx.units.screen, {"  Begin PolyFit to Actuators S#=", ks});
    coef.assign(nzc * nat, 0.0);
    if (in.slot.input.family.type == polytype::NONE) return;

    const std::vector<FitColumn>& cols = fit.columns;
    const auto n = static_cast<Eigen::Index>(cols.size());
    if (n == 0) actpolyfit_singular(ctx);

    // The entries' weights and the basis of the slot's columns, evaluated once; the
    // influence values are read block by block where the sums need them.
    const FitPoints& pts = in.slot.points;
    const auto npts = static_cast<Eigen::Index>(pts.x.size());
    const bool norm = ctx.runcontrol.dispcomp == DispComp::Norm;
    actpolycheckrows(ctx, in, npts);
    std::vector<double> w(static_cast<std::size_t>(npts));
    for (std::size_t j = 0; j < w.size(); ++j) w[j] = pts.w[j] > 0.0 ? pts.w[j] : 0.0;
    FitBasis basis;
    buildbasis(in.slot.input.family, cols, pts, false, basis);
    const ActPolyBlocks blk{in, basis, w, norm, static_cast<std::int64_t>(npts), static_cast<std::int64_t>(n),
                            static_cast<std::int64_t>(nat)};

    // Normal equations in the slot's fitted columns.
    Eigen::MatrixXd h, f;
    actpolynormaleqs(blk, h, f);

    // Inverse and its check.
    const auto nn = static_cast<std::size_t>(n);
    std::vector<double> lu(h.data(), h.data() + h.size()), inv(nn * nn, 0.0), vv(nn);
    std::vector<int> indx(nn);
    for (std::size_t i = 0; i < nn; ++i) inv[i + i * nn] = 1.0;
    int ierr = 0;
    solvescaled(lu.data(), static_cast<int>(n), static_cast<int>(n), inv.data(), static_cast<int>(n), static_cast<int>(n), ierr,
                indx.data(), vv.data());
    if (ierr != 0) actpolyfit_singular(ctx);
    const Eigen::Map<const Eigen::MatrixXd> hinv(inv.data(), n, n);
    Eigen::MatrixXd e = h * hinv;
    for (Eigen::Index i = 0; i < n; ++i)
        if (h(i, i) > 0.0) e(i, i) -= 1.0;
    const double einv = e.cwiseAbs().maxCoeff();
    if (talk) {
        ctx.io.writelist(ctx.units.screen, {"  Inverse Coef check for Surface =", ks});
        ctx.io.writelist(ctx.units.screen, {"  Max error on Inverse Coef check=", einv});
        reportlines(ctx, {"", "  Inverse Coef check for Surface  =" + fmt_i(ks, 5),
                          "     Max Inverse Coef check error =" + fmt_e(einv, 12, 4, 0, 1)});
    }

    // Coefficients of every actuator.
    lu.assign(h.data(), h.data() + h.size());
    std::vector<double> cv(f.data(), f.data() + f.size());
    if (nat > 0) {
        solvescaled(lu.data(), static_cast<int>(n), static_cast<int>(n), cv.data(), static_cast<int>(nat), static_cast<int>(n),
                    ierr, indx.data(), vv.data());
        if (ierr != 0) actpolyfit_singular(ctx);
    }
    const Eigen::Map<const Eigen::MatrixXd> c(cv.data(), n, static_cast<Eigen::Index>(nat));
    const Eigen::MatrixXd hc = h * c;
    double eps = 0.0, eqres = 0.0;
    for (Eigen::Index k = 0; k < c.cols(); ++k) {
        const double den = std::fabs(c.col(k).dot(f.col(k)));
        eps = std::max(eps, std::fabs((hc.col(k) - f.col(k)).dot(c.col(k))) / (den < 1e-6 ? 1.0 : den));
        const double fmax = f.col(k).cwiseAbs().maxCoeff();
        if (fmax > 0.0) eqres = std::max(eqres, (hc.col(k) - f.col(k)).cwiseAbs().maxCoeff() / fmax);
    }
    // The inverse check is held against 1e-6 per fitted column, as the surface fit's; a
    // failed check stops the run only when the coefficients do not solve the fit equations.
    if (einv > kActPolyInverseTol * static_cast<double>(n) && eqres > kFitEquationTol) actpolyfit_singular(ctx);
    if (talk) {
        ctx.io.writelist(ctx.units.screen, {"  Polynom Coef found for Surface =", ks});
        ctx.io.writelist(ctx.units.screen, {"  Epsilon check on Solution Vect =", eps});
        reportlines(ctx, {"", "  Polynomial Coeff found Surface  =" + fmt_i(ks, 5),
                          "     Max Solution Error,  Epsilon =" + fmt_e(eps, 12, 4, 0, 1)});
    }

    // Coefficients in waves at their places.
    Eigen::MatrixXd cw = Eigen::MatrixXd::Zero(n, static_cast<Eigen::Index>(nat));
    for (std::size_t k = 0; k < nat; ++k) {
        if (k >= in.sel.size() || in.sel[k] != 1) continue;
        for (Eigen::Index i = 0; i < n; ++i) {
            cw(i, static_cast<Eigen::Index>(k)) = c(i, static_cast<Eigen::Index>(k)) / lambda;
            coef[static_cast<std::size_t>(fit.places[static_cast<std::size_t>(i)]) + nzc * k] = cw(i, static_cast<Eigen::Index>(k));
        }
    }

    // Fit error of every actuator.
    if (talk)
        reportlines(ctx, {"", "  Polynomial Fitting error (%) for Surface  =" + fmt_i(ks, 5),
                          "  RMS input = RMS of actuator influence func before RB subtraction (units=waves)",
                          "  RMS resid = RMS after RB subtraction and polynomial fit",
                          "  Err = % RMS NOT fit by chosen polynomial set and RB motion", "",
                          "  Act_Id     RMS input     RMS resid    Err(%)"});
    const Eigen::VectorXd ss = actpolyresiduals(blk, cw, lambda);
    for (std::size_t k = 0; k < nat && k < fitpct.size(); ++k) {
        const double s = ss(static_cast<Eigen::Index>(k));
        const double p = fitpct[k];
        const double pct = p > kActPolyRmsFloor ? 100.0 * std::sqrt(s) / p : 0.0;
        if (talk)
            reportlines(ctx, {fmt_i(static_cast<std::int64_t>(k + 1), 8) + "  " + fmt_e(p, 12, 4, 0, 1) + "  " +
                              fmt_e(std::sqrt(s), 12, 4, 0, 1) + "  " + fmt_f(pct, 7, 3)});
        fitpct[k] = pct;
    }
}

}  // namespace marvex
