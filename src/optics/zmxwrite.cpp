// Zemax interface driver: which macros a run has, and per case and surface which of the
// rigid-body, polynomial and grid writers run, in which order.
#include "optics/zmxwrite.hpp"

#include <algorithm>

#include "optics/surpolyconv.hpp"
#include "optics/zmxgrid.hpp"
#include "optics/zmxlines.hpp"
#include "optics/zmxpol.hpp"
#include "optics/zmxrb.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Turns the results of a run into Zemax macros by gathering each slot's motion, curvature change,
// fit and grid requests and handing them to the rigid-body, polynomial and grid writers. The entry
// point builds one ZmxWriter and passes it to the lens or the surface routine. Either routine
// first scans its slots to settle which file kinds are needed, then opens, fills and closes one
// file per kind and case. The writer holds references, so the context, run and cache must outlive
// it. Table lookups are bounds-checked and answer with zeros, null or empty values where a run has
// no data.
struct ZmxWriter {
    RunContext& ctx;
    const ZmxRun& run;
    SurpolyCache& cache;
    int wvl;

    void rb(OptFileKind kind, std::int64_t lc, int slot, ZmxRbMode mode) const
    {
        const std::vector<double> coef = zmxcoef(run, slot, lc);
        const FitSlotResult* fit = zmxfit(run, slot);
        ZmxRbCall c;
        c.kind = kind, c.lc = static_cast<int>(lc), c.slot = slot, c.mode = mode;
        c.motion = zmxmotion(run, slot, lc);
        c.droc = zmxdroc(run, slot, lc);
        c.coef = coef;
        c.terms = fit != nullptr ? &fit->terms : nullptr;
        c.marker = zmxmarker(run, slot);
        zmxrb(ctx, c);
    }

    void pol(OptFileKind kind, std::int64_t lc, int slot) const
    {
        const FitSlotResult* fit = zmxfit(run, slot);
        ZmxPolCall c;
        // The slot number doubles as the fit item number, so slot 3 takes its terms and
        // coefficients from fits[2].
        c.kind = kind, c.lc = static_cast<int>(lc), c.slot = slot, c.fititem = slot, c.mode = ZmxPolMode::Surface;
        c.terms = fit != nullptr ? &fit->terms : nullptr;
        c.coef = zmxcoef(run, slot, lc);
        c.run = &run;
        // rmax is indexed by the slot itself, unlike fits: slot 5 needs a table of at least 6
        // entries. Without an entry c.rmax keeps its default.
        if (run.rmax != nullptr && static_cast<std::size_t>(slot) < run.rmax->size())
            c.rmax = (*run.rmax)[static_cast<std::size_t>(slot)];
        zmxpol(ctx, cache, c);
    }

    void grid(std::int64_t lc, int slot) const { zmxgrid(ctx, static_cast<int>(lc), slot, wvl, ZmxGridKind::Surface); }

    // The fitted polynomial, with the residual grid on top of it where there is one.
    void polynomial(OptFileKind kind, std::int64_t lc, int slot, bool motion) const
    {
        // The motion commands come before the polynomial; optical-path files pass motion as false
        // and get the polynomial alone.
        if (motion) rb(kind, lc, slot, ZmxRbMode::WithPolynomial);
        pol(kind, lc, slot);
        if (ctx.surftab.hitsel[static_cast<std::size_t>(slot)] == kHitselResidual) grid(lc, slot);
    }

    // One grid import per HITOUT request of the surface; with modified data the motion
    // that was taken out before the grid was made goes with it.
    void gridrequests(OptFileKind kind, std::int64_t lc, int slot, bool motion) const
    {
        const auto ss = static_cast<std::size_t>(slot);
        const int sid = ctx.surftab.id[ss];
        const bool subtracts = ctx.fitopts.rbsub[ss] != kRbsubNone || ctx.fitopts.powsub[ss] == kPowsubRoc1d || ctx.fitopts.powsub[ss] == kPowsubRoc3d;
        const int nhit = std::min(ctx.cardcounts.hitout, static_cast<int>(kMaxHitOut));
        for (int e = 1; e <= nhit; ++e) {
            const auto se = static_cast<std::size_t>(e);
            // Requests name a surface id, not a slot, so the slot is translated first. A surface
            // with two matching requests goes through the steps below twice.
            if (ctx.hitreq.sid[se] != sid) continue;
            const int data = ctx.hitreq.kind[se];
            // Only modified data had motion or radius change taken out, so only then are the
            // rigid-body commands written, ahead of the grid they belong to.
            if (motion && data == datakind::kModified && subtracts) rb(kind, lc, slot, ZmxRbMode::Alone);
            if (data != datakind::kDiffractive) grid(lc, slot);
        }
    }
};

// The case's three description lines (blank where the run has none).
std::array<std::string, 3> zmxwrite_titles(const ZmxRun& run, std::int64_t lc)
{
    if (lc >= 1 && static_cast<std::size_t>(lc) <= run.titles.size()) return run.titles[static_cast<std::size_t>(lc - 1)];
    return {std::string(60, ' '), std::string(60, ' '), std::string(60, ' ')};
}

// Tells whether motion or a radius change is taken out of the slot's data. Of the powsub settings
// only the two ROC ones count.
bool zmxwrite_subtracts(const RunContext& ctx, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    return ctx.fitopts.rbsub[ss] != kRbsubNone || ctx.fitopts.powsub[ss] == kPowsubRoc1d || ctx.fitopts.powsub[ss] == kPowsubRoc3d;
}

void zmxwrite_surfaces(const ZmxWriter& w)
{
    RunContext& ctx = w.ctx;
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    const SurfTab& st = ctx.surftab;
    bool polyany = false, grid1any = false, subtany = false;
    for (int s = 1; s <= nslot; ++s) {
        // The datum is skipped here as well as in the writing loop, so a fit or grid on it alone
        // creates no file.
        if (s == ctx.datumslot) continue;
        const auto ss = static_cast<std::size_t>(s);
        polyany = polyany || st.fitflag[ss] == 1;
        grid1any = grid1any || st.hitsel[ss] == kHitselData;
        subtany = subtany || zmxwrite_subtracts(ctx, s);
    }
    std::vector<OptFileKind> kinds;
    // Grid data alone does not ask for this kind: a run whose only slot has grid data, no fit and
    // no subtraction gets just the SurfaceGrid files, and those only while xhitout is not 1.
    if (polyany || subtany) kinds.push_back(OptFileKind::Surface);
    if (grid1any && ctx.paramcopy.xhitout != 1) kinds.push_back(OptFileKind::SurfaceGrid);
    if (ctx.iparam[kParamSubopt] == 1 && subtany) kinds.push_back(OptFileKind::RigidBody);

    const int unit = zmxunit(ctx);
    for (OptFileKind kind : kinds) {
        for (std::int64_t lc = 1; lc <= w.run.ncase; ++lc) {
            // Two kinds and three cases make six files. They share one unit, so each must be
            // closed before the next is opened.
            zmxopen(ctx, w.run.frame, kind, static_cast<int>(lc), w.wvl, zmxwrite_titles(w.run, lc));
            for (int s = 1; s <= nslot; ++s) {
                if (s == ctx.datumslot) continue;
                const auto ss = static_cast<std::size_t>(s);
                ctx.io.write(unit, zmxseparator());
                const bool poly = st.fitflag[ss] == 1;
                const int gk = st.hitsel[ss];
                if (kind == OptFileKind::Surface) {
                    // A slot with both a fit and grid data is written as a polynomial here and as
                    // a grid in the SurfaceGrid file, where the tests run in the opposite order. A
                    // slot with neither still gets its motion.
                    if (poly) w.polynomial(kind, lc, s, true);
                    else if (gk == kHitselData) w.gridrequests(kind, lc, s, true);
                    else w.rb(kind, lc, s, ZmxRbMode::WithPolynomial);
                } else if (kind == OptFileKind::SurfaceGrid) {
                    if (gk == kHitselData) w.gridrequests(kind, lc, s, true);
                    else if (poly) w.polynomial(kind, lc, s, true);
                    else w.rb(kind, lc, s, ZmxRbMode::WithPolynomial);
                } else {
                    // Once this kind is chosen, each slot but the datum gets its motion, including
                    // those with nothing subtracted.
                    w.rb(kind, lc, s, ZmxRbMode::Alone);
                }
            }
            ctx.io.close(unit);
        }
    }
}

// Follows the same scan-then-write scheme as the surface routine, but for lens slots and without
// motion: subtraction has no say in the kinds, and the writers are called with motion false.
void zmxwrite_lenses(const ZmxWriter& w)
{
    RunContext& ctx = w.ctx;
    const SurfTab& st = ctx.surftab;
    // The list is already limited to valid slot numbers, which is why the tables below are indexed
    // without a check.
    const std::vector<int> items = lensopdslots(ctx);
    bool polyany = false, grid1any = false;
    for (int s : items) {
        polyany = polyany || st.fitflag[static_cast<std::size_t>(s)] == 1;
        grid1any = grid1any || st.hitsel[static_cast<std::size_t>(s)] == kHitselData;
    }
    std::vector<OptFileKind> kinds;
    if (polyany) kinds.push_back(OptFileKind::Path);
    if (grid1any) kinds.push_back(OptFileKind::PathGrid);

    const int unit = zmxunit(ctx);
    for (OptFileKind kind : kinds) {
        for (std::int64_t lc = 1; lc <= w.run.ncase; ++lc) {
            zmxopen(ctx, w.run.frame, kind, static_cast<int>(lc), w.wvl, zmxwrite_titles(w.run, lc));
            for (int s : items) {
                const auto ss = static_cast<std::size_t>(s);
                ctx.io.write(unit, zmxseparator());
                const bool poly = st.fitflag[ss] == 1;
                const int gk = st.hitsel[ss];
                // Grid data wins only in the PathGrid file; otherwise a fit comes first and grid
                // data is the fallback. A slot with neither leaves just its separator.
                if (kind == OptFileKind::PathGrid && gk == kHitselData) w.gridrequests(kind, lc, s, false);
                else if (poly) w.polynomial(kind, lc, s, false);
                else if (gk == kHitselData) w.gridrequests(kind, lc, s, false);
            }
            ctx.io.close(unit);
        }
    }
}

}  // namespace

// Keeps lens order and does not remove repeats: lenses with surfaces (3,4) and (4,5) give 3, 4, 4,
// 5 with the two-surface method and 3, 4 without it.
std::vector<int> lensopdslots(const RunContext& ctx)
{
    std::vector<int> items;
    const int nlens = std::min(ctx.cardcounts.lens, static_cast<int>(kMaxLens));
    for (int l = 1; l <= nlens; ++l) {
        const auto sl = static_cast<std::size_t>(l);
        items.push_back(ctx.lenstab.sid1[sl]);
        if (ctx.opdopt.dndtmeth == DndtMethod::Surf2) items.push_back(ctx.lenstab.sid2[sl]);
    }
    items.erase(std::remove_if(items.begin(), items.end(), [](int s) { return s < 1 || s > static_cast<int>(kMaxSlots); }),
                items.end());
    return items;
}

// Slot and case both count from 1. Anything outside the table gives six zeros, which reads as no
// motion.
std::array<double, 6> zmxmotion(const ZmxRun& run, int slot, std::int64_t lc)
{
    if (run.rb == nullptr || slot < 1 || slot > run.rb->nslot || lc < 1 || lc > run.rb->ncase) return {};
    return run.rb->at(slot, lc);
}

double zmxdroc(const ZmxRun& run, int slot, std::int64_t lc)
{
    if (run.curv == nullptr || slot < 1 || slot > run.curv->nslot || lc < 1 || lc > run.curv->ncase) return 0.0;
    // The roc array can be shorter than the slot and case counts suggest, so the computed index is
    // checked as well before the first column is read.
    if (run.curv->roc.size() <= run.curv->index(slot, lc)) return 0.0;
    return run.curv->rocres(slot, lc)[0];
}

int zmxmarker(const ZmxRun& run, int slot)
{
    // The table is indexed by slot with entry 0 unused, so a table of 4 entries serves slots 1 to
    // 3.
    if (run.rbgroups == nullptr || slot < 1 || static_cast<std::size_t>(slot) >= run.rbgroups->size()) return 0;
    return (*run.rbgroups)[static_cast<std::size_t>(slot)];
}

// Items count from 1, and an item that was not fitted is treated like a missing one. The pointer
// leads into run.fits and holds only while that vector is unchanged.
const FitSlotResult* zmxfit(const ZmxRun& run, int item)
{
    if (run.fits == nullptr || item < 1 || static_cast<std::size_t>(item) > run.fits->size()) return nullptr;
    const FitSlotResult& f = (*run.fits)[static_cast<std::size_t>(item - 1)];
    return f.fitted ? &f : nullptr;
}

std::vector<double> zmxcoef(const ZmxRun& run, int item, std::int64_t lc)
{
    const FitSlotResult* f = zmxfit(run, item);
    if (f == nullptr || lc < 1 || lc > f->ncases) return {};
    std::vector<double> c(static_cast<std::size_t>(std::max(f->nzc, 0)));
    for (int place = 0; place < f->nzc; ++place) {
        // Coefficients lie case after case in blocks of nzc: with nzc 3, case 2 takes positions 3,
        // 4 and 5. Positions past the end of the stored array leave zeros, so the result keeps its
        // length of nzc.
        const std::size_t at = static_cast<std::size_t>(place) + static_cast<std::size_t>(f->nzc) * static_cast<std::size_t>(lc - 1);
        if (at < f->coef.size()) c[static_cast<std::size_t>(place)] = f->coef[at];
    }
    return c;
}

void zmxwrite(RunContext& ctx, const ZmxRun& run, int wvl)
{
    SurpolyCache local;
    // The cache member binds to the run's own conversions when there are any, so results are kept
    // between calls; otherwise it binds to the local one, which lasts for this call only.
    const ZmxWriter w{ctx, run, run.prescriptions != nullptr ? *run.prescriptions : local, wvl};
    if (opticalpathsol(ctx.runcontrol.soltype))
        zmxwrite_lenses(w);
    else
        zmxwrite_surfaces(w);
}

}  // namespace marvex
