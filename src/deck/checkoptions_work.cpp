// Option checks on what a run is given to do: the force vectors that the excitation cards
// of a dynamics run name, and the cards without which a solution type has no work at all.
//
// Both are input errors: a deck whose force names no vector would run with zero force and
// give every response 0, and a deck whose solution type has nothing to work on would read
// the model and end with End-of-Job, status 0 and no output. Neither is a result, so the
// deck is stopped at the input-error branch (header, echo, warnings, exit status 1) with a
// message that names the card it needs. A type that still has work without a card (SOL
// STATE without SSRESP, SOL EQNGEN without EQNPOL, SOL FIT without FITPOLY) runs as given.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/checkoptions_steps.hpp"

namespace marvex::optchecks {

namespace {

// The type has no work without `card` (with its article: "a QMAP2D card"); `what` says
// what that card gives the run.
void nowork(RunContext& ctx, std::string_view sol, std::string_view card, std::string_view what)
{
    inputerror(ctx, {" **Error: SOL " + std::string(sol) + " has nothing to do without " + std::string(card),
                     "   (" + std::string(what) + ")"});
}

// The excitation entries a run reads: the HARMTYP cards in harmonic and random runs, the
// TRANTYP cards in transient runs; none when the modal factors are read from a file.
struct Excitations {
    std::string_view card;
    int count = 0;
};

Excitations excitations(const RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    if (ctx.dyninp.modfac != ModFac::Calc) return {};
    const int cap = static_cast<int>(kMaxList);
    if (sol == SolType::Harm || sol == SolType::Rand) return {"HARMTYP", std::min(ctx.cardcounts.harmtyp, cap)};
    if (sol == SolType::Tran) return {"TRANTYP", std::min(ctx.cardcounts.trantyp, cap)};
    return {};
}

// True when some FREQ card gives a frequency (a start alone, a start and an end, or a
// stepped range; a step without an end gives none).
bool anyfrequency(const RunContext& ctx)
{
    const FreqSeg& f = ctx.dyninp.freqseg;
    const int n = std::min(ctx.cardcounts.freq, static_cast<int>(kMaxBigList));
    for (int k = 1; k <= n; ++k) {
        auto uk = static_cast<std::size_t>(k);
        if (f.fend[uk] != 0.0 || f.fstep[uk] == 0.0) return true;
    }
    return false;
}

// True when some TSTEP segment gives a time step after time 0.
bool anytimestep(const RunContext& ctx)
{
    const TstepSeg& t = ctx.dyninp.tstep;
    const int n = std::min(ctx.cardcounts.tstep, static_cast<int>(kMaxBigList));
    for (int k = 1; k <= n; ++k) {
        auto uk = static_cast<std::size_t>(k);
        if (t.nsteps[uk] >= 1 && t.dt[uk] > 0.0) return true;
    }
    return false;
}

// True when a SOL MESH run has a surface or lens to report: one of the selection MESH with
// its mesh (SURMESH, LENMESH), or, with a model file, one that selects FE elements or nodes.
bool anymesh(const RunContext& ctx)
{
    const bool model = ctx.cardcounts.modfile != 0;
    auto reported = [model](int sel, int meshshape) {
        return sel == kSelMesh ? meshshape != 0 : model && sel != kSelNone;
    };
    const SurfTab& s = ctx.surftab;
    for (int k = 1; k <= slotsinuse(ctx); ++k) {
        auto uk = static_cast<std::size_t>(k);
        if (reported(s.seltype[uk], s.meshshape[uk])) return true;
    }
    const LensTable& l = ctx.lenstab;
    const int nlens = std::min(ctx.cardcounts.lens, static_cast<int>(kMaxLens));
    for (int k = 1; k <= nlens; ++k) {
        auto uk = static_cast<std::size_t>(k);
        if (reported(l.sel[uk], l.meshshape[uk])) return true;
    }
    return false;
}

bool anyslump(const RunContext& ctx)
{
    for (int k = 1; k <= slotsinuse(ctx); ++k)
        if (ctx.surftab.slumpmode[static_cast<std::size_t>(k)] != SlumpMode::None) return true;
    return false;
}

void dynamicswork(RunContext& ctx, std::string_view sol)
{
    const Excitations exc = excitations(ctx);
    if (exc.card.empty()) return;
    if (exc.count == 0)
        nowork(ctx, sol, "a " + std::string(exc.card) + " card", "the force that drives the modes; every response would be 0");
    if (exc.card == "HARMTYP" && !anyfrequency(ctx))
        nowork(ctx, sol, "a FREQ card", "the frequencies of the response; no FREQ card gives one");
    if (exc.card == "TRANTYP" && !anytimestep(ctx)) {
        if (ctx.cardcounts.tstep == 0)
            nowork(ctx, sol, "a TSTEP card", "the time steps of the response; no TSTEP card gives one");
        else
            notimestep(ctx, sol);
    }
}

}  // namespace

void forcevectors(RunContext& ctx)
{
    const Excitations exc = excitations(ctx);
    if (exc.count == 0) return;
    const DynInp& d = ctx.dyninp;
    std::unordered_set<int> defined;
    const int nvec = std::min(ctx.cardcounts.vector, static_cast<int>(kMaxBigList));
    for (int k = 1; k <= nvec; ++k) defined.insert(ctx.vectab.id[static_cast<std::size_t>(k)]);
    for (int k = 1; k <= exc.count; ++k) {
        auto uk = static_cast<std::size_t>(k);
        const int id = exc.card == "HARMTYP" ? d.harmid[uk] : d.tranid[uk];
        const std::string head = " **Error: " + std::string(exc.card) + " " + fmt_i(id, 0);
        const int vec = d.exc.vecid[uk];
        switch (d.exc.vecsrc[uk]) {
        case VecSource::Data:
            if (defined.count(vec) == 0)
                inputerror(ctx, {head + ", field 3: force vector " + fmt_i(vec, 0) + " is not defined",
                                 "   no VECTOR or VECTOR1 card gives vector " + fmt_i(vec, 0)});
            break;
        case VecSource::Vecfile:
            if (ctx.cardcounts.vecfile == 0)
                inputerror(ctx, {head + ", field 2: no VECFILE% card",
                                 "   force vector " + fmt_i(vec, 0) + " is read from the vector file; no card names one"});
            break;
        case VecSource::Oldfile:
            if (ctx.cardcounts.oldfile == 0)
                inputerror(ctx, {head + ", field 2: no OLDFILE% card",
                                 "   force vector " + fmt_i(vec, 0) + " is read from an OLOAD punch file; no card names one"});
            break;
        }
    }
}

void solutionwork(RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    const CardCounts& cc = ctx.cardcounts;
    switch (sol) {
    case SolType::Harm: return dynamicswork(ctx, "HARM");
    case SolType::Rand: return dynamicswork(ctx, "RAND");
    case SolType::Tran: return dynamicswork(ctx, "TRAN");
    case SolType::Dndt:
    case SolType::Dnds:
    case SolType::Bire:
    case SolType::Dnde:
    case SolType::Aero: {
        if (cc.lens == 0)
            nowork(ctx, soltypeword(sol), "a LENS card",
                   "the lens whose paths are integrated; with none every path difference is 0");
        return;
    }
    case SolType::Mesh:
        if (!anymesh(ctx))
            nowork(ctx, "MESH", "a SURMESH card",
                   "the mesh of a surface of the selection MESH; LENMESH meshes a lens");
        return;
    case SolType::Slump:
        if (!anyslump(ctx)) nowork(ctx, "SLUMP", "a SLUMP card", "the surfaces whose nodes are moved onto their shape");
        return;
    case SolType::Sload2d:
        if (cc.qmap2d == 0) nowork(ctx, "SLOAD2D", "a QMAP2D card", "the flux map whose heat loads are written");
        return;
    case SolType::Sload3d:
        // QMAP3DH entries send the run to the loads of the QMAP3D cards, past a VOX3D map.
        if (cc.qmap3d == 0 && (cc.vox3d == 0 || cc.qmap3dh > 0))
            nowork(ctx, "SLOAD3D", "a QMAP3D or VOX3D card",
                   cc.qmap3dh == 0 ? "the flux maps or the voxel map whose heat loads are written"
                   : cc.vox3d == 0 ? "the flux maps or the voxel map; QMAP3DH entries alone give no loads"
                                   : "the flux maps; with QMAP3DH entries the VOX3D map is not read");
        return;
    case SolType::Comp3d:
        if (cc.qmap3d == 0)
            nowork(ctx, "COMP3D", "a QMAP3D card",
                   cc.qmap3dh > 0 ? "the flux maps of the lens; QMAP3DH entries alone give no loads"
                                  : "the flux maps whose compaction temperatures are written");
        return;
    default: return;
    }
}

}  // namespace marvex::optchecks
