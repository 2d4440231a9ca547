// Per-trial optics program files of the Monte Carlo analysis (see mcoptics.hpp).
#include "montecarlo/mcoptics.hpp"

#include "montecarlo/mcsurface.hpp"
#include "montecarlo/mctrialsets.hpp"
#include "montecarlo/mcvariables.hpp"
#include "optics/covint.hpp"
#include "optics/covlines.hpp"
#include "optics/covopen.hpp"
#include "optics/covrb.hpp"
#include "optics/covsps.hpp"
#include "optics/opticsheader.hpp"
#include "optics/opticsnames.hpp"
#include "optics/surpolyconv.hpp"
#include "optics/zmxlines.hpp"
#include "optics/zmxopen.hpp"
#include "optics/zmxpol.hpp"
#include "optics/zmxrb.hpp"
#include "optics/zmxwrite.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/vfiles.hpp"

namespace marvex {

namespace {

// Writes one optics program file per trial into a fresh directory. For each trial the file is
// opened, every slot's coefficients and rigid-body motion are formed from the trial's variables
// and handed to the writers of the chosen program, and the file is closed. The slot step only
// chooses which writers to call and fills their argument records; the text itself comes from those
// writers, all called with the Trial kind.
void mcoptics_slot(RunContext& ctx, const ZmxRun& run, SurpolyCache& cache, CovNameNotes& notes, int unit,
                   const McSlotLinear& lin, int trial, const std::vector<double>& coef, const double rb[6])
{
    const OptProg prog = ctx.runcontrol.optprog;
    const bool sag = ctx.runcontrol.dispcomp == DispComp::Sag;
    const int s = lin.slot;
    const auto ss = static_cast<std::size_t>(s);
    // A polynomial is written only if the slot was fitted and its fit flag is above zero;
    // otherwise the slot gets its rigid-body motion alone.
    const bool poly = lin.fit.fitted && ctx.surftab.fitflag[ss] > 0;
    // Points into lin, which outlives the writer calls below; it is null for an unfitted slot.
    const TermTab* terms = lin.fit.fitted ? &lin.fit.terms : nullptr;
    // Falls back to 0 when the run has no radius list or the list is too short for this slot.
    const double rmax = run.rmax != nullptr && ss < run.rmax->size() ? (*run.rmax)[ss] : 0.0;
    ctx.io.write(unit, opticsdashline());
    std::array<double, 6> motion{};
    for (std::size_t i = 0; i < 6; ++i) motion[i] = rb[i];
    if (prog == OptProg::Codev) {
        CovRbCall r;
        r.kind = OptFileKind::Trial, r.lc = trial, r.slot = s, r.sagflag = sag ? 1 : 0, r.polyflag = poly ? 0 : 1;
        r.motion = motion;
        r.coef = coef;
        r.names = &notes;
        covrb(ctx, r);
        if (!poly) return;
        // For CODE V the displacement component picks the form: sag goes through covsps, any other
        // component through covint.
        if (sag) {
            CovSpsCall p;
            p.kind = OptFileKind::Trial, p.lc = trial, p.slot = s, p.sagflag = 1;
            p.terms = terms;
            p.coef = coef;
            p.rmax = rmax;
            p.names = &notes;
            covsps(ctx, cache, p);
        } else {
            CovIntCall i;
            i.kind = OptFileKind::Trial, i.lc = trial, i.slot = s, i.wvl = 0;
            i.terms = terms;
            i.coef = coef;
            i.fitslot = s;
            // A wavelength that is not positive is replaced by 1.
            i.wavelength = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
            i.frame = &run.frame;
            i.names = &notes;
            covint(ctx, i);
        }
        return;
    }
    ZmxRbCall r;
    r.kind = OptFileKind::Trial, r.lc = trial, r.slot = s, r.mode = ZmxRbMode::WithPolynomial;
    r.motion = motion;
    r.coef = coef;
    r.terms = terms;
    zmxrb(ctx, r);
    // For Zemax, zmxrb has already received the coefficients and terms, so only sag polynomials
    // need the further zmxpol call.
    if (!poly || !sag) return;
    ZmxPolCall p;
    p.kind = OptFileKind::Trial, p.lc = trial, p.slot = s, p.fititem = s, p.mode = ZmxPolMode::Surface;
    p.terms = terms;
    p.coef = coef;
    p.rmax = rmax;
    p.run = &run;
    zmxpol(ctx, cache, p);
}

}  // namespace

std::string mcmontedir(const RunContext& ctx)
{
    return jobstem(ctx) + "_montedir";
}

void mcopticsfiles(RunContext& ctx, const McSettings& set, const McTrials& t, const McVarList& v,
                   const std::vector<McSlotLinear>& slots, const ZmxRun& run)
{
    const OptProg prog = ctx.runcontrol.optprog;
    // Tested before the directory is touched, so with another optics program an existing one stays
    // as it is.
    if (prog != OptProg::Codev && prog != OptProg::Zemax) {
        writewarn(ctx, {" ", "  **Warning: MONTE optics files are written for CODE V and Zemax only; none are written"});
        return;
    }
    const std::string dir = mcmontedir(ctx);
    VfileSettings vf;
    vfile_startup(vf);
    // Removing the old directory keeps files of an earlier run with more trials from mixing with
    // the new ones.
    if (vfile_present(dir)) vfile_delete(ctx, vf, dir, true);
    vfile_mkdir(ctx, vf, dir);
    vfile_freecommands(vf);

    SurpolyCache local;
    // Uses the run's own prescription cache when there is one; the local one must be declared
    // first so that it outlives the reference.
    SurpolyCache& cache = run.prescriptions != nullptr ? *run.prescriptions : local;
    // Declared outside the trial loop, so one set of name notes serves all trials.
    CovNameNotes notes;
    const int unit = prog == OptProg::Codev ? covunit(ctx) : zmxunit(ctx);
    const OpticsTitles blank{std::string(60, ' '), std::string(60, ' '), std::string(60, ' ')};
    std::vector<double> coef;
    double rb[6];
    for (std::int64_t trial = 1; trial <= t.n; ++trial) {
        // The writers take the trial number as an int, so the 64-bit count is capped before it is
        // narrowed.
        const int lc = static_cast<int>(std::min<std::int64_t>(trial, INT32_MAX));
        if (prog == OptProg::Codev) covopen(ctx, run.frame, OptFileKind::Trial, lc, 0, blank);
        else zmxopen(ctx, run.frame, OptFileKind::Trial, lc, 0, blank);
        for (const McSlotLinear& lin : slots) {
            mctrialcoefficients(set, t, trial, v, lin, coef, rb);
            mcoptics_slot(ctx, run, cache, notes, unit, lin, lc, coef, rb);
        }
        // Every trial uses the same unit, so it must be closed before the next open.
        ctx.io.close(unit);
    }
}

}  // namespace marvex
