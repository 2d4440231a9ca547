// CODE V interface driver: which sequence files a run has, and per case and surface which
// of the rigid-body, polynomial, interferogram and grid blocks run, in which order.
#include "optics/covwrite.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "optics/covint.hpp"
#include "optics/covintgrid.hpp"
#include "optics/covlines.hpp"
#include "optics/covopen.hpp"
#include "optics/covrb.hpp"
#include "optics/covsps.hpp"
#include "optics/opticsheader.hpp"
#include "optics/surpolyconv.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Turns one surface and case of the run into calls of the writing blocks. covwrite builds it and
// fills `hits`, then covwrite_surfaces or covwrite_lenses drives it. The methods append to the
// file that covopen left on the macro channel, so they belong between covopen and the close. It
// holds references, so the context, run and cache must outlive it.
struct CovWriter {
    RunContext& ctx;
    const CovRun& run;
    SurpolyCache& cache;
    int wvl;
    int sagflag;
    // Shared by the block calls of this writer, so a name that cannot be quoted is warned about
    // once however many cases and files repeat it.
    CovNameNotes notes;
    // Keyed by surface id, not slot; requests() translates. Repeated requests for one surface stay
    // as separate entries, each giving its own grid.
    std::unordered_map<int, std::vector<int>> hits;  // HITOUT data kinds by surface id, request order

    // Returns a vector of its own, so covwrite_lenses can turn the signs without touching the
    // run's results.
    std::vector<double> coef(int slot, std::int64_t lc) const { return zmxcoef(run, slot, lc); }

    // polyflag 1 says that no polynomial follows, which keeps covrb from moving the fitted piston
    // into the z decenter. The call holds a view of c, not a copy, so c must live until covrb
    // returns.
    void rb(OptFileKind kind, std::int64_t lc, int slot, int polyflag, const std::vector<double>& c)
    {
        CovRbCall r;
        r.kind = kind, r.lc = static_cast<int>(lc), r.slot = slot, r.sagflag = sagflag, r.polyflag = polyflag;
        r.motion = zmxmotion(run, slot, lc);
        r.droc = zmxdroc(run, slot, lc);
        r.coef = c;
        r.names = &notes;
        covrb(ctx, r);
    }

    // Without a fit the terms stay null, and covsps then takes the fit type as 0.
    void sps(OptFileKind kind, std::int64_t lc, int slot, const std::vector<double>& c)
    {
        const FitSlotResult* fit = zmxfit(run, slot);
        CovSpsCall p;
        p.kind = kind, p.lc = static_cast<int>(lc), p.slot = slot, p.sagflag = sagflag, p.polyflag = 0;
        p.terms = fit != nullptr ? &fit->terms : nullptr;
        p.coef = c;
        // The radius list may be missing or shorter than the slot number; rmax then keeps its
        // default of 0.
        if (run.rmax != nullptr && static_cast<std::size_t>(slot) < run.rmax->size())
            p.rmax = (*run.rmax)[static_cast<std::size_t>(slot)];
        p.names = &notes;
        covsps(ctx, cache, p);
    }

    void intfile(OptFileKind kind, std::int64_t lc, int slot, const std::vector<double>& c)
    {
        const FitSlotResult* fit = zmxfit(run, slot);
        CovIntCall i;
        i.kind = kind, i.lc = static_cast<int>(lc), i.slot = slot, i.wvl = wvl;
        i.terms = fit != nullptr ? &fit->terms : nullptr;
        i.coef = c;
        i.fitslot = slot;
        // The same fallback as in covrb and covsps: without a positive wavelength one wave counts
        // as one length unit, so the blocks scale coefficients alike.
        i.wavelength = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
        i.frame = &run.frame;
        i.names = &notes;
        covint(ctx, i);
    }

    // hitmaploop names the data kind of its request; the other callers leave hitkind at 0.
    void grid(std::int64_t lc, int slot, int hitkind = 0)
    {
        covintgrid(ctx, static_cast<int>(lc), slot, wvl, 0, &notes, hitkind);
    }

    // Null means that the surface has no request. The pointer leads into `hits`, which must not
    // change while it is in use.
    const std::vector<int>* requests(int slot) const
    {
        const auto it = hits.find(ctx.surftab.id[static_cast<std::size_t>(slot)]);
        return it == hits.end() ? nullptr : &it->second;
    }

    // True if the fit options take out any rigid-body part or a radius change; other power
    // subtractions do not count, since covrb has no command for them.
    bool subtracts(int slot) const
    {
        const auto ss = static_cast<std::size_t>(slot);
        return ctx.fitopts.rbsub[ss] != kRbsubNone || ctx.fitopts.powsub[ss] == kPowsubRoc1d || ctx.fitopts.powsub[ss] == kPowsubRoc3d;
    }

    // Motion, then the polynomial (SAG) or interferogram (NORM), then the residual grid.
    void polynomial(OptFileKind kind, std::int64_t lc, int slot, const std::vector<double>& c)
    {
        // covrb must get flag 0 here: for XY and asphere sag fits it puts the constant term into
        // zde, and covsps starts those blocks at the second term. With c0 = 0.5 waves and a
        // wavelength of 0.001, the z motion grows by 0.0005 before scaling to optics units.
        rb(kind, lc, slot, 0, c);
        if (ctx.runcontrol.dispcomp == DispComp::Sag)
            sps(kind, lc, slot, c);
        else
            intfile(kind, lc, slot, c);
        if (ctx.surftab.hitsel[static_cast<std::size_t>(slot)] == kHitselResidual) grid(lc, slot);
    }

    // The surface's grid requests; with modified data the motion that the subtractions
    // took out before the grid was made goes with it.
    void hitmaploop(OptFileKind kind, std::int64_t lc, int slot, const std::vector<double>& c)
    {
        const std::vector<int>* req = requests(slot);
        if (req == nullptr) return;
        for (int data : *req) {
            if (data == datakind::kDiffractive) continue;
            // The motion goes ahead of each modified grid, not once per surface: two modified
            // requests give motion, grid, motion, grid.
            if (data == datakind::kModified && subtracts(slot)) rb(kind, lc, slot, 1, c);
            grid(lc, slot, data);
        }
    }

    // For path differences the number of requests counts and their kinds are not passed on: two
    // requests give two grid calls.
    void gridrequests(std::int64_t lc, int slot)
    {
        const std::vector<int>* req = requests(slot);
        if (req == nullptr) return;
        for (std::size_t k = 0; k < req->size(); ++k) grid(lc, slot);
    }
};

OpticsTitles covwrite_titles(const CovRun& run, std::int64_t lc)
{
    // Cases count from 1 and titles from 0, so case 3 reads titles[2]. A case beyond the list gets
    // three blank lines of 60 columns.
    if (lc >= 1 && static_cast<std::size_t>(lc) <= run.titles.size()) return run.titles[static_cast<std::size_t>(lc - 1)];
    return {std::string(60, ' '), std::string(60, ' '), std::string(60, ' ')};
}

// The slots whose commands would address CODE V's object surface: warned once per run (the
// first wavelength pass) and passed over.
void covwrite_objectwarn(CovWriter& w, const std::vector<int>& slots)
{
    if (w.wvl > 1) return;
    for (int s : slots)
        if (!covaddressed(w.ctx, s))
            writewarn(w.ctx, {" ", " **Warning: CodeV - optic number 0 is the object surface",
                              covtextint("   NO commands written for SID=", w.ctx.surftab.id[static_cast<std::size_t>(s)])});
}

void covwrite_surfaces(CovWriter& w)
{
    RunContext& ctx = w.ctx;
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    const SurfTab& st = ctx.surftab;
    const OutOpts& o = ctx.outopts;
    std::vector<OptFileKind> kinds;
    // Each kind gives one file per case. With fits, subtractions, grids and SUBOPT all active and
    // xhitout not 1, two cases open six files, one after another.
    if (o.fitany == 1 || o.subtany == 1) kinds.push_back(OptFileKind::Surface);
    if (o.hitselany == 1 && ctx.paramcopy.xhitout != 1) kinds.push_back(OptFileKind::SurfaceGrid);
    if (ctx.iparam[kParamSubopt] == 1 && o.subtany == 1) kinds.push_back(OptFileKind::RigidBody);

    std::vector<int> slots;
    for (int s = 1; s <= nslot; ++s)
        if (s != ctx.datumslot) slots.push_back(s);
    // No warning if the run writes no file at all.
    if (!kinds.empty()) covwrite_objectwarn(w, slots);
    const int unit = covunit(ctx);
    for (OptFileKind kind : kinds) {
        for (std::int64_t lc = 1; lc <= w.run.ncase; ++lc) {
            covopen(ctx, w.run.frame, kind, static_cast<int>(lc), w.wvl, covwrite_titles(w.run, lc));
            for (int s : slots) {
                if (!covaddressed(ctx, s)) continue;
                const auto ss = static_cast<std::size_t>(s);
                ctx.io.write(unit, opticsdashline());
                const std::vector<double> c = w.coef(s, lc);
                const bool poly = st.fitflag[ss] == 1;
                const int gk = st.hitsel[ss];
                // The first match wins. A surface with both a fit and data requests gives its
                // grids in the grid file and its polynomial in the surface file. Without a fit it
                // gives its grids if requested, otherwise the motion alone.
                if (kind == OptFileKind::RigidBody) w.rb(kind, lc, s, 1, c);
                else if (kind == OptFileKind::SurfaceGrid && gk == kHitselData) w.hitmaploop(kind, lc, s, c);
                else if (poly) w.polynomial(kind, lc, s, c);
                else if (gk == kHitselData) w.hitmaploop(kind, lc, s, c);
                else w.rb(kind, lc, s, 0, c);
            }
            ctx.io.close(unit);
        }
    }
}

// Path items go to the interferogram and grid blocks; no decenter, tilt or radius commands are
// written for them.
void covwrite_lenses(CovWriter& w)
{
    RunContext& ctx = w.ctx;
    const SurfTab& st = ctx.surftab;
    const std::vector<int> items = lensopdslots(ctx);
    std::vector<OptFileKind> kinds;
    if (ctx.outopts.fitany == 1) kinds.push_back(OptFileKind::Path);
    if (ctx.outopts.hitselany == 1) kinds.push_back(OptFileKind::PathGrid);
    // The fitted path differences are written with the sign of a surface deformation that
    // produces them; the birefringence keeps its own sign.
    const double sign = ctx.runcontrol.soltype == SolType::Bire ? 1.0 : -1.0;

    if (!kinds.empty()) covwrite_objectwarn(w, items);
    const int unit = covunit(ctx);
    for (OptFileKind kind : kinds) {
        for (std::int64_t lc = 1; lc <= w.run.ncase; ++lc) {
            covopen(ctx, w.run.frame, kind, static_cast<int>(lc), w.wvl, covwrite_titles(w.run, lc));
            for (int s : items) {
                if (!covaddressed(ctx, s)) continue;
                const auto ss = static_cast<std::size_t>(s);
                ctx.io.write(unit, opticsdashline());
                std::vector<double> c = w.coef(s, lc);
                // A fitted 0.25 waves is written as -0.25, except for Bire. The grid calls take no
                // coefficients, so this sign does not reach them.
                for (double& v : c) v *= sign;
                const bool poly = st.fitflag[ss] == 1;
                const int gk = st.hitsel[ss];
                // An item with neither a fit nor data requests leaves just its dashed line in the
                // file.
                if (kind == OptFileKind::PathGrid && gk == kHitselData) {
                    w.gridrequests(lc, s);
                } else if (poly) {
                    w.intfile(kind, lc, s, c);
                    if (gk == kHitselResidual) w.grid(lc, s);
                } else if (gk == kHitselData) {
                    w.gridrequests(lc, s);
                }
            }
            ctx.io.close(unit);
        }
    }
}

}  // namespace

void covwrite(RunContext& ctx, const CovRun& run, int wvl)
{
    // Stands in when the run lends no prescription cache. It is declared before the writer, which
    // keeps a reference to it, and its contents are lost on return.
    SurpolyCache local;
    const RunControl& rc = ctx.runcontrol;
    const bool path = opticalpathsol(rc.soltype);
    // Path runs get 0, which makes covsps return without writing and switches off covrb's piston
    // rule.
    const int sagflag = !path && sagdata(rc) ? 1 : 0;
    CovWriter w{ctx, run, run.prescriptions != nullptr ? *run.prescriptions : local, wvl, sagflag, {}, {}};
    // Requests are stored from index 1, and the clamp keeps a negative or oversized card count
    // from running past the limit.
    const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
    for (int e = 1; e <= nhit; ++e) {
        const auto se = static_cast<std::size_t>(e);
        w.hits[ctx.hitreq.sid[se]].push_back(ctx.hitreq.kind[se]);
    }
    // `hits` has to be complete by now, because both loops look requests up while they write.
    if (path)
        covwrite_lenses(w);
    else
        covwrite_surfaces(w);
}

}  // namespace marvex
