// The modal set-up of a dynamics run (see dyninput.hpp). The phases run in order, each
// complete before the next: the coupling switch, the force vectors, the mode shapes with
// the modal forces and the state-space rows, the damping, the state-space file, and then
// the step lists, force tables and modal solution of the harmonic, random or transient run.
#include "modal/dyninput.hpp"

#include <algorithm>
#include <vector>

#include "modal/modaldamping.hpp"
#include "modal/modalphase.hpp"
#include "modal/modeshapes.hpp"
#include "modal/readoload.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

int dyninput(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq)
{
    const SolType sol = ctx.runcontrol.soltype;
    const bool harmonic = sol == SolType::Harm || sol == SolType::Rand;
    const bool transient = sol == SolType::Tran;
    if (!harmonic && !transient && sol != SolType::State)
        stoprun(ctx, {" **Error: the modal set-up runs only in HARM, RAND, TRAN and STATE runs", "   Run terminated"});
    if (casemode.size() != modefreq.size())
        stoprun(ctx, {" **Error: the modal set-up was given mode numbers and frequencies of different counts",
                      "   Run terminated"});
    const int n = static_cast<int>(casemode.size());
    const int diag = ctx.outopts.diagprt;

    ModalDamping damping;
    damping.couple = couplingswitch(ctx);

    // The force tables: HARMTYP for HARM and RAND, TRANTYP for TRAN, none for STATE.
    const DynInp& dy = ctx.dyninp;
    const int nload = harmonic ? ctx.cardcounts.harmtyp : transient ? ctx.cardcounts.trantyp : 0;
    std::vector<VecSource> source;
    std::vector<int> loadid, tableid;
    for (int k = 1; k <= nload; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        source.push_back(dy.exc.vecsrc[uk]);
        loadid.push_back(dy.exc.vecid[uk]);
        tableid.push_back(harmonic ? dy.harmid[uk] : dy.tranid[uk]);
    }
    const CompNodeIndex comps = compnodeindex(ctx.model.comptab);
    const std::vector<ForceEntry> forces = gatherforces(ctx, source, loadid, comps);
    const SsOpts& so = ctx.ssopts;
    ctx.sscount[0] = so.ssgen == 1 && so.forcein != SsNodeSel::None ? 6 * so.nxforce : 0;
    ctx.sscount[1] = 0;
    SsRows ss = makessrows(ctx, n);

    // Mode shapes and modal forces.
    std::vector<double> modeforce(static_cast<std::size_t>(n) * static_cast<std::size_t>(std::max(1, nload)), 0.0);
    readmodeshapes(ctx, casemode, modefreq, forces, nload, modeforce, ss);
    if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Modal Force calc completed "});
    if (sol != SolType::State) reportmodeforces(ctx, casemode, modefreq, tableid, modeforce);

    modaldamping(ctx, casemode, modefreq, damping);
    if (so.ssgen == 1) writessscr(ctx, ss, damping.damptotal);
    if (sol == SolType::State) return 0;

    std::vector<int> label(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) label[static_cast<std::size_t>(i)] = casemode[static_cast<std::size_t>(i)][1];
    ModalModes modes;
    modes.nmode = n;
    modes.modelabel = label;
    modes.modefreq = modefreq;
    modes.damptotal = damping.damptotal;
    modes.dampstruc = damping.dampstruc;
    modes.dampratio = damping.dampratio;
    modes.dampcoef = damping.dampcoef;
    modes.modeforce = modeforce;
    modes.couple = damping.couple;
    modes.ibhh = damping.ibhh;
    modes.ncolb = damping.ncolb;
    modes.ik4hh = damping.ik4hh;
    modes.ncolk = damping.ncolk;
    modes.bhh = damping.bhh;
    modes.k4hh = damping.k4hh;
    if (harmonic) return harmonicphase(ctx, modes);
    return transientphase(ctx, modes).nstep;
}

}  // namespace marvex
