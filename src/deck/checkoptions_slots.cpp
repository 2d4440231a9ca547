// Option checks that complete the surface slots the cards could not complete on their own:
// segments take their parent surface's shape and prescribed coefficients, datums defined
// by a surface take that surface's node selection, gratings get fit slots of their own
// after all surface slots, and every slot gets its grating line-density factor.
#include <cmath>
#include <vector>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/checkoptions_steps.hpp"
#include "shapes/unitscale.hpp"

namespace marvex::optchecks {

namespace {


// Appends a copy of SURPOLY entry e under another surface id; false when the list is full.
bool copysurfpoly(RunContext& ctx, std::size_t e, int sid)
{
    auto& p = ctx.surfpoly;
    if (ctx.cardcounts.surpoly >= static_cast<int>(kMaxSurfPoly)) return false;
    auto k = static_cast<std::size_t>(++ctx.cardcounts.surpoly);
    p.sid[k] = sid;
    p.n[k] = p.n[e];
    p.m[k] = p.m[e];
    p.coef[k] = p.coef[e];
    p.coef2[k] = p.coef2[e];
    return true;
}

// Copies every range (or component) entry of surface `from` under the datum id `to`.
void copyranges(RunContext& ctx, int from, int to)
{
    RangeList& r = ctx.surfrange;
    const int n = ctx.cardcounts.surdef;
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (r.sid[sk] != from) continue;
        if (ctx.cardcounts.surdef >= static_cast<int>(kMaxList)) limitstop(ctx, "SURDEF", static_cast<int>(kMaxList));
        auto d = static_cast<std::size_t>(++ctx.cardcounts.surdef);
        r.sid[d] = to;
        r.first[d] = r.first[sk];
        r.last[d] = r.last[sk];
        r.asmset[d] = r.asmset[sk];
    }
}

void copycomponents(RunContext& ctx, int from, int to)
{
    CompList& c = ctx.surfcomp;
    const int n = ctx.cardcounts.surdef1;
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (c.sid[sk] != from) continue;
        if (ctx.cardcounts.surdef1 >= static_cast<int>(kMaxList)) limitstop(ctx, "SURDEF1", static_cast<int>(kMaxList));
        auto d = static_cast<std::size_t>(++ctx.cardcounts.surdef1);
        c.sid[d] = to;
        c.name.set(d, c.name[sk]);
        c.asmset[d] = c.asmset[sk];
    }
}

}  // namespace

void segments(RunContext& ctx)
{
    CardCounts& cc = ctx.cardcounts;
    if (cc.nseg < 1) return;
    SurfTab& s = ctx.surftab;
    const int nsurf = std::min(cc.nsurf, static_cast<int>(kMaxSlots));
    for (int k = 1; k <= nsurf; ++k) {
        auto sk = static_cast<std::size_t>(k);
        s.pairing[sk] = s.seltype[sk] == kSelSegmented ? kPairSegmented : kPairNone;
    }

    // The SURPOLY entries of each surface id, taken before any copy is appended.
    std::unordered_map<int, std::vector<std::size_t>> polyof;
    for (int e = 1; e <= cc.surpoly; ++e) polyof[ctx.surfpoly.sid[static_cast<std::size_t>(e)]].push_back(
        static_cast<std::size_t>(e));

    bool dropped = false;
    const int nseg = std::min(cc.nseg, static_cast<int>(kMaxSlots) - nsurf);
    const SlotIndex slots(ctx, slotsinuse(ctx));
    for (int j = 1; j <= nseg; ++j) {
        auto sj = static_cast<std::size_t>(j);
        auto h = static_cast<std::size_t>(nsurf + j);
        s.pairing[h] = kPairSegment;
        const int k = ctx.segtab.parent[sj];
        if (k < 1) {
            // A segment without a parent has nothing to inherit; the run cannot go on. A
            // parent SID that no card gives is named by the row of SEGMENT field 2; one that
            // a segment or a datum gives is told here.
            if (slots.first(ctx.segtab.parentid[sj]) != 0)
                inputerror(ctx, {" **Warning: SEGMENT parent surface NOT found",
                                 fmt("(A,I8,A,I8)", {"   Segment SID=", ctx.segtab.segid[sj], "  Parent SID=",
                                                     ctx.segtab.parentid[sj]})});
            else
                cc.inputerror = 1;  // the row's error names the parent SID
            continue;
        }
        auto sk = static_cast<std::size_t>(k);
        s.vcid[h] = s.vcid[sk];
        s.geomtype[h] = s.geomtype[sk];
        s.roc[h] = s.roc[sk];
        s.conic[h] = s.conic[sk];
        s.rocy[h] = s.rocy[sk];
        s.conicy[h] = s.conicy[sk];
        s.normlen[h] = s.normlen[sk];
        s.normlen2[h] = s.normlen2[sk];
        s.nodeoffset[h] = s.nodeoffset[sk];
        s.opticid[h] = s.opticid[sk];
        s.sign[h] = s.sign[sk];
        s.matid[h] = s.matid[sk];
        s.matcid[h] = s.matcid[sk];
        s.geomunit[h] = s.geomunit[sk];
        ++s.nchild[sk];
        s.pairslot[h] = k;

        auto it = polyof.find(s.id[sk]);
        if (it == polyof.end()) continue;
        for (std::size_t e : it->second) {
            if (dropped) break;
            if (!copysurfpoly(ctx, e, ctx.segtab.segid[sj])) {
                limitmessage(ctx.io, ctx.units.report, "SURPOLY", static_cast<int>(kMaxSurfPoly));
                dropped = true;
            }
        }
    }
    if (dropped)
        stoprun(ctx, {"", "  **Program stopped because Array limit violations",
                      "  while copying segments to parent surface"});
}

void datums(RunContext& ctx)
{
    CardCounts& cc = ctx.cardcounts;
    const int ndatum = cc.datum + cc.ndatums;
    if (ndatum <= 0) return;
    if (ctx.iparam[kParamNodatum] == 1 || opticalpathsol(ctx.runcontrol.soltype)) {
        // NODATUM, and the path-integration solutions, run without datums.
        cc.nslot -= ndatum;
        cc.datum = 0;
        cc.ndatums = 0;
        return;
    }

    SurfTab& s = ctx.surftab;
    RangeList& r = ctx.surfrange;
    const int n = slotsinuse(ctx);
    const int firstdatum = std::min(cc.nsurf, static_cast<int>(kMaxSlots)) +
                           std::min(cc.nseg, static_cast<int>(kMaxSlots)) + 1;
    const SlotIndex slots(ctx, n);
    for (int d = std::max(firstdatum, 1); d <= n; ++d) {
        auto sd = static_cast<std::size_t>(d);
        if (s.seltype[sd] != kSelDatumBySurface) continue;
        const int did = s.id[sd];

        int entry = 0;
        for (int k = 1; k <= cc.surdef && entry == 0; ++k)
            if (r.sid[static_cast<std::size_t>(k)] == did) entry = k;
        if (entry == 0) stoprun(ctx, {"", fmt("(2X,A,I8)", {"**Could NOT find DATDEF of DATUM surface=", did})});
        auto se = static_cast<std::size_t>(entry);
        const int refid = r.first[se];
        r.sid[se] = r.first[se] = r.last[se] = r.asmset[se] = 0;

        // A reference SID that no card gives is named by the row of its DATDEF or DATDFS
        // card (an input error); the datum then has no nodes to take.
        const int ref = slots.first(refid);
        if (ref == 0) continue;
        auto sr = static_cast<std::size_t>(ref);
        s.seltype[sd] = s.seltype[sr];
        s.vcid[sd] = s.vcid[sr];
        if (selbyrange(s.seltype[sd])) copyranges(ctx, refid, did);
        if (s.seltype[sd] == kSelName) copycomponents(ctx, refid, did);
    }
}

void gratings(RunContext& ctx)
{
    CardCounts& cc = ctx.cardcounts;
    const int n = cc.nslot;
    if (ctx.runcontrol.radcor >= kRadcorNl && cc.grating >= 1) {
        warnblock(ctx, {" **Warning: Diffractive surfaces/gratings are", "   NOT supported in Nonlinear Analysis",
                        "   Use Linear to get Diffractive results"});
        cc.grating = 0;
        cc.fitslots = n;
        return;
    }
    // Every grating needs a fit slot after the surface slots.
    if (n + cc.grating > static_cast<int>(kMaxSlots)) limitstop(ctx, "SURFACE", static_cast<int>(kMaxSlots));
    cc.fitslots = n + cc.grating;
    FitOpts& f = ctx.fitopts;
    for (int g = 1; g <= cc.grating; ++g) {
        auto s = static_cast<std::size_t>(ctx.gratlist[static_cast<std::size_t>(g)]);
        auto fs = static_cast<std::size_t>(n + g);
        f.normrad[fs] = f.phanormrad[s];
        f.norm2[fs] = f.phanorm2[s];
        f.fittype[fs] = f.phatype[s];
        f.maxn[fs] = f.phamaxn[s];
        f.maxm[fs] = f.phamaxm[s];
        ctx.surftab.gratslot[s] = n + g;
        ctx.surftab.fitflag[fs] = f.phatype[s] > polytype::NONE ? 1 : 0;
    }
}

void gratingfactors(RunContext& ctx)
{
    SurfTab& s = ctx.surftab;
    const LenUnit fe = ctx.runcontrol.lenunit;
    const int n = slotsinuse(ctx);
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        double factor = 1.0;
        const int c = s.difunit[sk];
        if (s.diforder[sk] != 0) {
            const double w = s.difwave[sk];
            if (c >= codeof(LenUnit::In) && c <= codeof(LenUnit::M) && knownunit(fe)) {
                factor = unitscale(codeof(fe), c);
            } else if (c == kDifUnitWaves && w != 0.0) {
                factor = 1.0 / w;
            } else if (c == kDifUnitRadians && w != 0.0) {
                factor = 2.0 * M_PI / w;
            }
        }
        s.gratfactor[sk] = factor;
    }
}

}  // namespace marvex::optchecks
