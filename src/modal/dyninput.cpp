// The modal set-up of a dynamics run (see dyninput.hpp). The phases run in order, each
// complete before the next: the coupling switch, the force vectors, the mode shapes with
// the modal forces and the state-space rows, the damping, the state-space file, and then
// the step lists, force tables and modal solution of the harmonic, random or transient run.
#include "modal/dyninput.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"

#include "deck/cardfield.hpp"
#include "modal/modaldamping.hpp"
#include "modal/modalphase.hpp"
#include "modal/modeshapes.hpp"
#include "modal/readoload.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Where a card's field stands, as the messages of the deck name it: "VECTOR on deck line
// 12, field 3, columns 17-24" (the card alone when its place is not known).
std::string dyninput_where(const RunContext& ctx, const int& count, int entry, std::string_view card, int field)
{
    const DeckPlace* p = placeof(ctx, count, entry);
    if (!p) return std::string(card) + ", " + fieldtext(fieldplace(CardField{card, 1, field}, false));
    const bool large = p->card.find('*') != std::string::npos;
    return p->card + " on deck line " + fmt_i(p->line, 0) + ", " + fieldtext(fieldplace(CardField{card, 1, field}, large));
}

// A force at a grid that no mode shape gives drives no mode: every response to it would be
// 0. The stop names the card that puts the force there: the VECTOR card of a DATA force
// (its grid, field 3, or its component), the excitation card of a force from a file (its
// vector, field 4).
[[noreturn]] void forcegridstop(RunContext& ctx, int grid, VecSource source, int vec, const char* card, int entry)
{
    const std::string g = fmt_i(grid, 0), v = fmt_i(vec, 0);
    const std::string why = "   no eigenvector of the results file gives grid " + g;
    const int& count = std::string_view(card) == "HARMTYP" ? ctx.cardcounts.harmtyp : ctx.cardcounts.trantyp;
    const std::string excitation = dyninput_where(ctx, count, entry, card, 4);
    const std::string then = "   the force of " + excitation.substr(0, excitation.find(',')) + " would be 0 there";
    if (source == VecSource::Vecfile || source == VecSource::Oldfile)
        stoprun(ctx, {" **Error: " + excitation + ": force vector " + v + " acts at grid " + g + ", which has no mode shape",
                      why, then, "   Run terminated"});
    int named = 0, component = 0;
    const VecTab& t = ctx.vectab;
    for (int e = 1; e <= std::min(ctx.cardcounts.vector, static_cast<int>(kMaxBigList)); ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if (t.id[ue] != vec) continue;
        if (named == 0 && t.grid[ue] == grid) named = e;
        if (component == 0 && t.grid[ue] == 0) component = e;
    }
    if (named != 0)
        stoprun(ctx, {" **Error: " + dyninput_where(ctx, ctx.cardcounts.vector, named, "VECTOR", 3) + ": grid " + g +
                          " has no mode shape",
                      why, then, "   Run terminated"});
    const DeckPlace* p = component != 0 ? placeof(ctx, ctx.cardcounts.vector, component) : nullptr;
    const std::string part = p ? p->card + " on deck line " + fmt_i(p->line, 0) : std::string("VECTOR ") + v;
    stoprun(ctx, {" **Error: " + part + ": grid " + g + " of its component has no mode shape", why, then,
                  "   Run terminated"});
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
        forcegridstop(ctx, e.grid, source[k], loadid[k], harmonic ? "HARMTYP" : "TRANTYP", e.table + 1);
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
