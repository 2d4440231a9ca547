// The step-list, force-table and solution phases of the dynamics set-up.
#include "modal/modalphase.hpp"

#include <cstddef>
#include <vector>

#include "modal/forcetable.hpp"
#include "modal/modalsolve.hpp"
#include "modal/steplist.hpp"
#include "modal/tranresponse.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// The deck's record arrays count from 1, so slot 0 is skipped: a count of 3 views v[1] to v[3],
// and record e becomes element e - 1.
template <class T, std::size_t N>
std::span<const T> modalphase_entries(const FixedTab<T, N>& tab, int count)
{
    // A zero or negative count gives an empty view. The upper end is not checked, so count must
    // not pass the last slot of the table.
    return std::span<const T>(tab.v).subspan(1, static_cast<std::size_t>(count > 0 ? count : 0));
}

}  // namespace

// The steps come first because the force multipliers are formed at them; modalsolve then combines
// both with the modes.
int harmonicphase(RunContext& ctx, const ModalModes& modes)
{
    const DynInp& d = ctx.dyninp;
    const int nfreq = ctx.cardcounts.freq;
    const FreqCards cards{modalphase_entries(d.freqseg.fstart, nfreq), modalphase_entries(d.freqseg.fend, nfreq),
                          modalphase_entries(d.freqseg.fstep, nfreq)};
    const StepList steps = buildfreqsteps(ctx, cards, d.freq4, modes.modefreq, modes.damptotal,
                                          ctx.rparam[kParamDfreq]);
    const std::vector<ForceTable> tables = forcetablesfromdeck(ctx, true);
    const std::vector<double> fvf = forcefactors(ctx, true, tables, steps.step);
    // Sizes the columns of fvf and the phase view alike. With no tables the load sums in
    // modalsolve stay 0.
    const int nload = static_cast<int>(tables.size());
    liststeps(ctx, true, steps, fvf, nload);

    // The input holds views, not copies, so steps, fvf and the arrays behind modes must live until
    // modalsolve returns.
    ModalSolveInput in;
    in.nmode = modes.nmode;
    in.nstep = steps.count();
    in.nload = nload;
    in.couple = modes.couple;
    in.modelabel = modes.modelabel;
    in.ibhh = modes.ibhh;
    in.ncolb = modes.ncolb;
    in.ik4hh = modes.ik4hh;
    in.ncolk = modes.ncolk;
    in.modefreq = modes.modefreq;
    in.steplist = steps.step;
    in.fvf = fvf;
    // The multiplier of table k at step s is fvf[s + k * ldfvf]: with 200 steps, table 1 starts at
    // element 200.
    in.ldfvf = steps.count();
    in.modeforce = modes.modeforce;
    in.dampstruc = modes.dampstruc;
    in.dampratio = modes.dampratio;
    in.dampcoef = modes.dampcoef;
    in.bhh = modes.bhh;
    in.k4hh = modes.k4hh;
    in.harmphase = modalphase_entries(d.exc.phase, nload);
    modalsolve(ctx, in);
    return steps.count();
}

TranPhaseResult transientphase(RunContext& ctx, const ModalModes& modes)
{
    DynInp& d = ctx.dyninp;
    const int nts = ctx.cardcounts.tstep;
    // The views built below look at these same records, so the zeros must be replaced before
    // buildtimesteps reads them.
    for (int e = 1; e <= nts; ++e)
        if (d.tstep.outskip[static_cast<std::size_t>(e)] == 0) d.tstep.outskip[static_cast<std::size_t>(e)] = 1;
    const TstepEntries entries{modalphase_entries(d.tstep.nsteps, nts), modalphase_entries(d.tstep.dt, nts),
                               modalphase_entries(d.tstep.outskip, nts)};
    const StepList steps = buildtimesteps(ctx, entries);
    const std::vector<ForceTable> tables = forcetablesfromdeck(ctx, false);
    const std::vector<double> fvf = forcefactors(ctx, false, tables, steps.step);
    const int nload = static_cast<int>(tables.size());
    liststeps(ctx, false, steps, fvf, nload);

    TranInput in;
    in.nmode = modes.nmode;
    in.nload = nload;
    in.steplist = steps.step;
    in.stepprint = steps.print;
    in.fvf = fvf;
    in.ldfvf = steps.count();
    in.modeforce = modes.modeforce;
    in.modefreq = modes.modefreq;
    // Unlike the harmonic phase, only the total damping ratio is handed on, not the coupling
    // switch or the punch matrices.
    in.damptotal = modes.damptotal;
    TranPhaseResult r;
    r.nstep = steps.count();
    r.nmarked = tranresponse(ctx, in);
    return r;
}

}  // namespace marvex
