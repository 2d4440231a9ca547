// The modal set-up of a dynamics run (see dyninput.hpp). The phases run in order, each
// complete before the next: the coupling switch, the force vectors, the mode shapes with
// the modal forces and the state-space rows, the damping, the state-space file, and then
// the step lists, force tables and modal solution of the harmonic, random or transient run.
#include "modal/dyninput.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"

#include "modal/modaldamping.hpp"
#include "modal/modalphase.hpp"
#include "modal/modeshapes.hpp"
#include "modal/readoload.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// A force at a grid that no mode shape gives drives no mode: every response to it would be
// 0. The stop names the card that puts the force there: the VECTOR card of a DATA force
// (field 2, or its component), the excitation card of a force from a file.
[[noreturn]] void forcegridstop(RunContext& ctx, int grid, VecSource source, int vec, const char* card, int excid)
{
    const std::string g = fmt_i(grid, 0), v = fmt_i(vec, 0);
    const std::string why = "   no eigenvector of the results file gives grid " + g;
    const std::string then = "   the force of " + std::string(card) + " " + fmt_i(excid, 0) + " would be 0 there";
    if (source == VecSource::Vecfile || source == VecSource::Oldfile)
        stoprun(ctx, {" **Error: " + std::string(card) + " " + fmt_i(excid, 0) + ", field 3: force vector " + v +
                          " acts at grid " + g + ", which has no mode shape",
                      why, then, "   Run terminated"});
    bool named = false;
    const VecTab& t = ctx.vectab;
    for (int e = 1; e <= std::min(ctx.cardcounts.vector, static_cast<int>(kMaxBigList)); ++e)
        named = named || (t.id[static_cast<std::size_t>(e)] == vec && t.grid[static_cast<std::size_t>(e)] == grid);
    stoprun(ctx, {" **Error: VECTOR " + v + (named ? ", field 2: grid " : ": grid ") + g +
                      (named ? "" : " of its component") + " has no mode shape",
                  why, then, "   Run terminated"});
}

}  // namespace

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
    const std::vector<std::size_t> unfed = readmodeshapes(ctx, casemode, modefreq, forces, nload, modeforce, ss);
    if (!unfed.empty()) {
        const ForceEntry& e = forces[unfed.front()];
        const auto k = static_cast<std::size_t>(e.table);
        forcegridstop(ctx, e.grid, source[k], loadid[k], harmonic ? "HARMTYP" : "TRANTYP", tableid[k]);
    }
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
