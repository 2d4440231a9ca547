// Zemax phase macros of gratings and diffractive surfaces.
#include "optics/zmxphase.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "optics/surpolyconv.hpp"
#include "optics/zmxgrating.hpp"
#include "optics/zmxgrid.hpp"
#include "optics/zmxlines.hpp"
#include "optics/zmxpol.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Lines that go to the warnings file and then to the macro; the macro's copy may differ.
void zmxphase_message(RunContext& ctx, const std::vector<std::string>& warn, const std::vector<std::string>& macro)
{
    for (const std::string& l : warn) writewarn(ctx, l);
    for (const std::string& l : macro) ctx.io.write(zmxunit(ctx), l);
}

// Bundles what one zmxphase call needs to write its surfaces. It holds references only, so the
// context, run and cache must outlive it. Callers test fitted or gridded first and then call
// polynomial or grids.
struct ZmxPhaseWriter {
    RunContext& ctx;
    const ZmxRun& run;
    SurpolyCache& cache;
    int wvl;

    // Maps a grating slot to the slot that holds its phase fit. Values outside 1 to kMaxSlots
    // become 0, meaning no fit, so that the result can serve as an array index.
    int phaseitem(int k) const
    {
        const int v = ctx.surftab.gratslot[static_cast<std::size_t>(k)];
        return v >= 1 && v <= static_cast<int>(kMaxSlots) ? v : 0;
    }
    // Needs a valid fit item, its fit flag set to 1 and a finished result in this run; a flag
    // alone is not enough.
    bool fitted(int k) const
    {
        const int v = phaseitem(k);
        if (v == 0 || ctx.surftab.fitflag[static_cast<std::size_t>(v)] != 1) return false;
        const FitSlotResult* f = zmxfit(run, v);
        return f != nullptr && f->fitted;
    }
    bool gridded(int k) const { return ctx.surftab.hitdiff[static_cast<std::size_t>(k)] == 1; }

    void grids(std::int64_t lc, int k) const
    {
        // Grid requests name surfaces by SID rather than by slot, so the slot is translated before
        // the search.
        const int sid = ctx.surftab.id[static_cast<std::size_t>(k)];
        const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
        for (int e = 1; e <= nhit; ++e) {
            const auto se = static_cast<std::size_t>(e);
            if (ctx.hitreq.sid[se] == sid && ctx.hitreq.kind[se] == datakind::kDiffractive)
                zmxgrid(ctx, static_cast<int>(lc), k, wvl, ZmxGridKind::Diffractive);
        }
    }

    // Expects fitted(k) to be true, which guarantees a real fit item in f. Three exits leave the
    // surface without polynomial lines: mismatched families, a family Zemax does not take, and a
    // nonzero result from zmxgrating. The first two leave a message in the macro as well.
    void polynomial(OptFileKind kind, std::int64_t lc, int k) const
    {
        const auto sk = static_cast<std::size_t>(k);
        const int f = phaseitem(k);
        const int ptype = ctx.fitopts.fittype[static_cast<std::size_t>(f)], qtype = ctx.surftab.phasetype[sk];
        const int sid = ctx.surftab.id[sk];
        const std::string none = zmxtextint("   NO polynomials written for SID=", sid);
        // The nominal phase is added to the fit term by term, so both must belong to one family. A
        // surface with no nominal polynomial (NONE) has nothing to match and passes.
        if (qtype != polytype::NONE && qtype != ptype) {
            const std::vector<std::string> a{" ", " **Error: Input Phase poly are NOT same type", "   as the Phase fitted polynomials", none};
            zmxphase_message(ctx, a, a);
            return;
        }
        using namespace polytype;
        if (ptype != ZRN1 && ptype != ZFR && ptype != ASPHE && ptype != XY && ptype != AXAY) {
            zmxphase_message(ctx, {" ", " **Error: Zemax only allows following polys", "   for PHASE surface ZRN1,ZFR,ASPHE,XY,AXAY", none},
                             {" ", " **Error: Zemax only allows following polys", "   for Phase surface ZRN1,ZFR,ASPHE,XY,AXAY", none});
            return;
        }
        const FitSlotResult* fit = zmxfit(run, f);
        std::vector<double> coef = zmxcoef(run, f, lc);
        ZmxGratingCall g;
        g.kind = kind, g.lc = static_cast<int>(lc), g.slot = k, g.fititem = f;
        g.terms = fit != nullptr ? &fit->terms : nullptr;
        // Changes coef in place, so it has to run before the coefficients are moved into the
        // polynomial call.
        if (zmxgrating(ctx, g, coef) != 0) return;
        ZmxPolCall c;
        c.kind = kind, c.lc = static_cast<int>(lc), c.slot = k, c.fititem = f, c.mode = ZmxPolMode::Phase;
        c.terms = g.terms;
        c.coef = std::move(coef);
        // The radius table is optional and may be shorter than the slot list; without an entry the
        // call keeps its default rmax.
        if (run.rmax != nullptr && sk < run.rmax->size()) c.rmax = (*run.rmax)[sk];
        zmxpol(ctx, cache, c);
    }
};

// Cases count from 1 and the stored titles from 0. A case without titles gets three blank lines of
// 60 columns, so the header keeps its shape.
std::array<std::string, 3> zmxphase_titles(const ZmxRun& run, std::int64_t lc)
{
    if (lc >= 1 && static_cast<std::size_t>(lc) <= run.titles.size()) return run.titles[static_cast<std::size_t>(lc - 1)];
    return {std::string(60, ' '), std::string(60, ' '), std::string(60, ' ')};
}

}  // namespace

void zmxphase(RunContext& ctx, const ZmxRun& run, int wvl)
{
    // 1. Linear FIT runs with gratings only.
    if (nonlinearradcor(ctx.runcontrol.radcor) || ctx.runcontrol.soltype != SolType::Fit || ctx.cardcounts.grating < 1) return;
    // Fallback for a run that brings no shared cache. It is declared before the writer because the
    // writer keeps a reference to it until the function ends.
    SurpolyCache own;
    ZmxPhaseWriter w{ctx, run, run.prescriptions != nullptr ? *run.prescriptions : own, wvl};
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    const SurfTab& st = ctx.surftab;
    // This first pass finds which macro kinds have any content, so that no file is opened for a
    // kind that no surface could fill.
    bool polyany = false, gridany = false;
    for (int k = 1; k <= nslot; ++k) {
        if (st.diforder[static_cast<std::size_t>(k)] == 0) continue;
        polyany = polyany || w.fitted(k);
        gridany = gridany || w.gridded(k);
    }
    std::vector<OptFileKind> kinds;
    if (polyany) kinds.push_back(OptFileKind::Diffractive);
    if (gridany) kinds.push_back(OptFileKind::DiffractiveGrid);

    // 2-3. One macro per kind and case; each diffractive surface in its kind's form first.
    const int unit = zmxunit(ctx);
    for (OptFileKind kind : kinds) {
        for (std::int64_t lc = 1; lc <= run.ncase; ++lc) {
            zmxopen(ctx, run.frame, kind, static_cast<int>(lc), wvl, zmxphase_titles(run, lc));
            for (int k = 1; k <= nslot; ++k) {
                if (st.diforder[static_cast<std::size_t>(k)] == 0) continue;
                const bool poly = w.fitted(k), grid = w.gridded(k);
                // The kind sets a preference, not a filter. A surface with both forms gives its
                // polynomial to the Diffractive macro and its grid to the DiffractiveGrid macro,
                // while a surface with only one form gives that form to whichever macro is
                // written.
                if (kind == OptFileKind::Diffractive) {
                    if (poly) w.polynomial(kind, lc, k);
                    else if (grid) w.grids(lc, k);
                } else {
                    if (grid) w.grids(lc, k);
                    else if (poly) w.polynomial(kind, lc, k);
                }
            }
            ctx.io.close(unit);
        }
    }
}

}  // namespace marvex
