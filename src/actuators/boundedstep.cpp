// The per-case bounded step of the correction run (see boundedstep.hpp). The
// second-derivative matrix of the optimiser searches depends only on the surface and its
// selected actuators, so its change of variables is made once per surface.
#include "actuators/boundedstep.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "actuators/acecon.hpp"
#include "actuators/actclamp.hpp"
#include "actuators/actreport.hpp"
#include "actuators/adsbound.hpp"
#include "actuators/boundwarn.hpp"
#include "actuators/calcobj.hpp"
#include "actuators/dotdrive.hpp"
#include "actuators/strokeflag.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Decides for each load case whether its unbounded strokes stand or are replaced by a bounded
// search. A surface enters through the adapter, which wraps its data as a case set, runs the
// shared loop and copies the flags back into the statistics; the system-level solution calls the
// loop directly. The stroke columns must hold the unbounded answer on entry, because they are
// tested against the bounds, listed and used as the starting point before being overwritten. The
// optimiser settings live in the run context and are shared by all cases.
void writeoptsettings(RunContext& ctx)
{
    const OptPrm& p = ctx.optprm;
    const int rep = ctx.units.report;
    // Entries count from 1, and both value arrays share the index: the first kOptPrmInts are read
    // from ivalue, the rest from rvalue.
    for (std::size_t k = 1; k <= static_cast<std::size_t>(kOptPrmCount); ++k) {
        const std::string name = fmt_a(p.name[k], 8);
        if (k <= static_cast<std::size_t>(kOptPrmInts))
            ctx.io.write(rep, "     " + name + "=" + fmt_i(p.ivalue[k], 8));
        else
            ctx.io.write(rep, "     " + name + "=" + fmt_e(p.rvalue[k], 12, 4, 0, 1));
    }
}

// Gathers the reference RMS of each case into a plain vector and lends the surface's arrays to the
// shared loop, which changes d.c in place.
void boundedcases(RunContext& ctx, BoundedStepData& d)
{
    const std::int64_t ndt = d.ra.ndt;
    const int diag = ctx.outopts.diagprt;
    const int actdiag = d.derived.diaglevel;

    // Must come before the search, which may overwrite the unbounded strokes this check reads. It
    // uses the first case only, hence the tests for at least one case and one statistics entry.
    if (actdiag > kDiagHigh && ndt >= 1 && !d.stats.empty()) {
        const CalcObjSurface s{d.ra, d.grids, d.slot, d.first, d.count, d.sel};
        calcobjcheck(ctx, s, d.c.data(), d.f0.data(), d.stats[0].rms[0]);
    }
    const auto nd = static_cast<std::size_t>(std::max<std::int64_t>(ndt, 0));
    std::vector<double> refrms(nd, 0.0);
    std::vector<StrokeFlag> flags(nd, StrokeFlag::Unbounded);
    // Cases beyond the statistics keep a reference RMS of 0.
    for (std::size_t k = 0; k < nd && k < d.stats.size(); ++k) refrms[k] = d.stats[k].rms[0];
    BoundedCaseSet set{static_cast<int>(d.ra.nat), ndt, d.nact0, d.sel, d.lower, d.upper, d.h0, d.f0, d.c, refrms, flags,
                       d.acecon, d.derived.ncon, actdiag, boundwhere(d.sid), diag > kDiagNone};
    boundedloadcases(ctx, set);
    for (std::size_t k = 0; k < nd && k < d.stats.size(); ++k) d.stats[k].flag = flags[k];
}

void boundedloadcases(RunContext& ctx, BoundedCaseSet& d)
{
    const int nat = d.n;
    const auto nn = static_cast<std::size_t>(nat);
    const std::int64_t ndt = d.ncases;
    const int diag = ctx.outopts.diagprt;
    const int actdiag = d.actdiag;
    const int rep = ctx.units.report;
    const int ncon = d.ncon;
    const OptMeth method = ctx.actctl.optmeth;
    const double lambda = ctx.solreals.wavelength;

    // Lower bounds fill the first half and upper bounds the second. With 3 actuators, the second
    // one has its lower bound at index 1 and its upper bound at index 4.
    std::vector<double> bounds(2 * nn, 0.0);
    for (std::size_t k = 0; k < nn; ++k) {
        bounds[k] = d.lower[k];
        bounds[nn + k] = d.upper[k];
    }
    std::vector<double> start(nn), b(nn), x(nn);
    // Filled at the first searched case that needs it and reused afterwards: matrix, selection and
    // wavelength are the same for all cases of the set.
    std::optional<OptVarMap> map;
    const std::string& where = d.where;

    for (std::int64_t dc = 1; dc <= ndt; ++dc) {
        // Offset of the case's column: with 4 actuators, case 3 starts at index 8.
        const std::size_t col = static_cast<std::size_t>(dc - 1) * nn;
        StrokeFlag& flag = d.flags[static_cast<std::size_t>(dc - 1)];
        // Judged on the unbounded strokes and stored through the reference, so the flag is
        // recorded even when the search is skipped below.
        flag = strokeflag(ctx.actctl.limits, d.nact0, d.sel, d.lower, d.upper, d.c.data() + col);
        if (!needsboundedsearch(flag, ncon)) continue;
        const double refrms = d.refrms[static_cast<std::size_t>(dc - 1)];
        if (diag > kDiagNone) {
            ctx.io.writelist(ctx.units.screen, {"  Begin bounded search loadcase  =", dc});
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  Begin bounded search for loadcase =" + fmt_i(dc, 8));
        }
        if (diag > kDiagStd || actdiag > kDiagNone) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  List unbounded actuator soln & act bounds");
            ctx.io.write(rep, "      act#         value   lower bnd   upper bnd");
            for (std::size_t j = 0; j < nn; ++j) {
                if (d.sel[j] != 1) continue;
                ctx.io.write(rep, "     " + fmt_i(static_cast<std::int64_t>(j + 1), 5) + "  " + fmt_e(d.c[col + j], 12, 4, 0, 1) +
                                      fmt_e(d.lower[j], 12, 4, 0, 1) + fmt_e(d.upper[j], 12, 4, 0, 1));
            }
            ctx.io.write(rep, "  Unbounded surface RMS=" + fmt_e(refrms, 13, 4, 0, 1));
        }
        // Work on copies, so the case's column in d.c stays unbounded until a method has delivered
        // its answer.
        for (std::size_t j = 0; j < nn; ++j) {
            start[j] = d.c[col + j];
            b[j] = d.f0[col + j];
        }

        BoundedCall call;
        // The squared reference RMS is the constant term, scaled by the wavelength squared. With
        // RMS 2 and wavelength 0.5, zero strokes give an objective of 4 / 0.25 = 16.
        call.prob = BoundedProblem{nat, nat, bounds.data(), d.h0.data(), b.data(), start.data(), d.sel.data(),
                                   refrms * refrms, lambda};
        call.x = x.data();
        // The case number is passed as the 1-based column of the constraint-value table that
        // receives this case's results.
        call.rows = BoundedRows{d.acecon.rows, d.acecon.cols, d.acecon.matrix.data(), ncon, d.acecon.ids.data(),
                                d.acecon.values.data(), dc};
        call.print = BoundedPrint{&ctx.io, rep, actdiag, diag};
        if (optkitmethod(method) && !map) map = boundedvarmap(call.prob);
        call.map = map ? &*map : nullptr;

        if (method == OptMeth::Maxval) {
            // x is shared by all cases, so the previous answer is cleared before the clamp runs.
            std::fill(x.begin(), x.end(), 0.0);
            int status = 0;
            actclamp(nat, nat, bounds.data(), d.h0.data(), b.data(), start.data(), x.data(), d.sel.data(), ctx.io, rep,
                     status, actdiag);
            if (status != 0) clampwarning(ctx, where, dc);
        } else if (method == OptMeth::Adsopt) {
            if (d.methodlines) ctx.io.write(rep, "  ADS NLP approach");
            // Listed before the driver runs. The ADS driver then rewrites ISTRAT in these same
            // settings, so its choice shows from the next listing on.
            writeoptsettings(ctx);
            double rms = 0.0;
            const OptKitEnd end = adsbound(call, ctx.optprm, rms);
            boundedwarning(ctx, where, dc, method, end, ctx.optprm.ivalue[5]);
        } else if (method == OptMeth::Dotopt) {
            if (d.methodlines) ctx.io.write(rep, "  DOT NLP approach");
            const OptKitEnd end = dotdrive(call, ctx.optprm);
            boundedwarning(ctx, where, dc, method, end, ctx.optprm.ivalue[5]);
        } else {
            // Skipping the copy below matters: x still holds its initial zeros here and would wipe
            // out the strokes.
            continue;  // no method: the unbounded strokes stand
        }
        for (std::size_t j = 0; j < nn; ++j) d.c[col + j] = x[j];
    }
}

}  // namespace marvex
