// Option checks on what a run is given to do: the cards without which a solution type has
// no work at all.
//
// They are input errors: a deck whose solution type has nothing to work on would read the
// model and end with End-of-Job, status 0 and no output. That is no result, so the deck is
// stopped at the input-error branch (header, echo, warnings, exit status 1) with a message
// that names the card it needs. A type that still has work without a card (SOL
// STATE without SSRESP, SOL EQNGEN without EQNPOL, SOL FIT without FITPOLY) runs as given.
#include <algorithm>
#include <string>
#include <string_view>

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
    // TSTEP segments that take no step are named one by one (dynamicsvalues).
    if (exc.card == "TRANTYP" && ctx.cardcounts.tstep == 0)
        nowork(ctx, sol, "a TSTEP card", "the time steps of the response; no TSTEP card gives one");
}

}  // namespace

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
