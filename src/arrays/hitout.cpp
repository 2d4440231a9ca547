// The hit-map run (see hitout.hpp).
#include "arrays/hitout.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "arrays/arrdef.hpp"
#include "arrays/arrfieldcheck.hpp"
#include "arrays/arrfiles.hpp"
#include "arrays/arrkind.hpp"
#include "arrays/arrname.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/arrwriters.hpp"
#include "arrays/findtria.hpp"
#include "arrays/hitshape.hpp"
#include "arrays/interpsummary.hpp"
#include "arrays/vizhandover.hpp"
#include "arrays/vizmesh.hpp"
#include "arrays/vizresults.hpp"
#include "arrays/xodata.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "model/slotshape.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Writes the hit maps: regular arrays of interpolated values over each requested surface, one per
// case and extra-output layer. hitout picks a request per slot, and hitout_prepass places its
// points and builds a shape-function table once. The case loop then evaluates that table through
// hitout_array, which writes one array, and hitout_viz, which passes the same values on to the
// visualization files. HitSlot carries the placement from the pre-pass to the cases, and the
// VizPlan must exist before the pre-pass because it gives the slots' mesh node numbers.
const std::string kHitRule = "  " + std::string(78, '-');

// The count bounds loops that index the HitReq arrays from 1, so it is held between 0 and
// kMaxHitOut.
int hitout_nhit(const RunContext& ctx) { return std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut)); }

// What the report's geometry block says the data are.
const char* hitout_dataname(SolType s)
{
    switch (s) {
    case SolType::Dndt: return "    dn/dT OPD";
    case SolType::Dnds: return "    dn/ds OPD";
    case SolType::Bire: return "    Bire or CAO";
    case SolType::Dnde: return "    dn/de OPD";
    case SolType::Aero: return "    dn/dD OPD";
    default: return "";
    }
}

// One slot with an applicable request, kept for the call's cases.
struct HitSlot {
    // lens is 0 when the slot is not the one that carries a lens's extra output; layers is then 0
    // too, and the slot gets its layer-0 array alone.
    int slot = 0, req = 0, lens = 0, layers = 0;
    ArrPlaced placed;
    ShpTab tab;
    std::string surfpart;
};

// The pre-pass of one slot: geometry, placement and shape-function table. False when the
// request is refused.
bool hitout_prepass(RunContext& ctx, const ArrTables& t, const VizPlan& vp, HitSlot& hs)
{
    const int s = hs.slot, e = hs.req;
    const auto se = static_cast<std::size_t>(e), ss = static_cast<std::size_t>(s);
    const int sid = ctx.surftab.id[ss];
    // A degenerate request is refused with a warning and the run goes on with the other slots. The
    // test comes first, so nothing is placed or stored for it.
    const std::string why = arrdegenerate(ctx, e);
    if (!why.empty()) {
        writewarn(ctx, {" ", fmt("(A,I4,A,I8,A)", {" **Warning: HITOUT request", e, " for surface SID =", sid, " is refused:"}),
                        "   " + why, "   no array file is written"});
        return false;
    }
    // The product is formed in 64 bits: 100000 by 100000 is 10^10 points, which would overflow an
    // int before the limit could be tested.
    const std::int64_t npts = static_cast<std::int64_t>(ctx.hitreq.nx[se]) * ctx.hitreq.ny[se];
    if (npts > kMaxArrayPoints)
        stoprun(ctx, {fmt("(A,I4,A,I8,A,I12,A)", {" **Error: HITOUT request", e, " for surface SID =", sid, " asks for", npts,
                                                  " array points"}),
                      fmt("(A,I12,A)", {"   at most", kMaxArrayPoints, " points fit one array"})});
    arrfieldcheck(ctx, ctx.hitreq.format[se], ctx.hitreq.nx[se], ctx.hitreq.ny[se], sid);
    const ArrDef def = arrdef(ctx, e, s);
    storeplace(ctx, def);
    hs.placed = placepoints(ctx, def, DispComp::Sag, aperturetables(ctx), true);
    const TriaSearch ts = findtriaindex(ctx, *t.grids, *t.elems, s);
    // The node base is 0 when the visualization plan has no entry for this slot, which keeps the
    // index within vp.slots.
    const std::int64_t meshbase = ss < vp.slots.size() ? vp.slots[ss].nodebase : 0;
    // The table ties each placed point to its face and weights, so the cases need no further
    // search. It belongs to exactly this placement; changing hs.placed afterwards would put the
    // two out of step.
    hs.tab = shppass(ctx, ts, hs.placed, meshbase);
    hs.surfpart = arrsurfname(ctx, s, false).text;
    return true;
}

// The slot's rows of the per-case nodal file and FE-interface blocks: every layer's value
// of each point.
void hitout_viz(RunContext& ctx, VizResults& viz, const HitSlot& hs, const ArrPassValues& v0,
                const std::vector<double>& layervals, int ncol)
{
    const ArrDef& a = hs.placed.def;
    const VizSlot& vs = viz.plan->slots[static_cast<std::size_t>(a.slot)];
    // The mesh must have been planned from the same request. With another request's array, rows
    // and columns would not match the points held here.
    if (!vs.meshed || vs.req != hs.req) return;
    vizslotbegin(ctx, viz, a.slot);
    // i follows the points row by row, the order in which the pass values are stored: with nx =
    // 10, row 2, column 3 is point 12.
    std::size_t i = 0;
    for (int row = 1; row <= a.ny; ++row)
        for (int col = 1; col <= a.nx; ++col, ++i) {
            VizPointValues pv;
            pv.inside = v0.nodata[i] == 0;
            // The components come from layer 0, the surface itself; the extra layers contribute
            // just their projected values through pv.layers.
            pv.comp = v0.vraw[i];
            pv.value = v0.vout[i][2];
            // Each point owns ncol neighbouring values: with ncol = 3, point 4 gets entries 12 to
            // 14, layer 0 first. The span refers to layervals without copying it.
            pv.layers = std::span<const double>(layervals.data() + i * static_cast<std::size_t>(ncol), static_cast<std::size_t>(ncol));
            vizpoint(ctx, viz, a.slot, col, row, pv);
        }
    vizslotend(ctx, viz, a.slot);
}

// One array of one slot, case and layer: files, header, values, trace, progress, summary.
void hitout_array(RunContext& ctx, const ArrTables& t, const HitSlot& hs, int kind, int lc, int layer, int wave,
                  const XoTable& xo, const std::vector<std::vector<XoShape>>& shapes, ArrPassValues& v)
{
    const ArrDef& a = hs.placed.def;
    const int s = a.slot, e = hs.req;
    const auto ss = static_cast<std::size_t>(s), se = static_cast<std::size_t>(e);
    const int diag = ctx.outopts.diagprt;
    const int fmtcode = ctx.hitreq.format[se];
    // The array's files are opened before anything else, since the comment lines below already go
    // to the gridcsv channel.
    arropen(ctx, kind, e, s, lc, hs.surfpart, wave, layer, true);
    ArrHeader h;
    h.kind = kind, h.fmt = fmtcode, h.sagnorm = DispComp::Sag, h.lc = lc, h.def = a;
    h.wvlum = wvlum(ctx, ctx.solreals.wavelength);
    h.cases = t.cases, h.banner = &t.banner;
    h.hitrun = true, h.layer = layer;
    // These two formats take the header as comment lines ahead of the data that arrwritebegin and
    // the row writer add.
    if (fmtcode == arrfmt::kGrdint || fmtcode == arrfmt::kOasis)
        for (const std::string& l : arrcomment(ctx, h)) ctx.io.write(ctx.units.gridcsv, l);
    // The geometry is the same for every case and layer, so it is reported with the first array of
    // the slot only.
    if (diag > kDiagNone && lc == 1 && layer == 0 && ctx.reportopen()) {
        reportgeometry(ctx, a, lc, DispComp::Sag);
        ctx.io.write(ctx.units.report, hitout_dataname(ctx.runcontrol.soltype));
    }

    ShpEvalIn in;
    in.kind = kind, in.fmt = fmtcode, in.lc = lc, in.layer = layer, in.lens = hs.lens;
    in.results = t.results, in.xo = &xo;
    // All points are evaluated here in one go. The loops below just trace, count and write what v
    // holds.
    shpeval(ctx, hs.tab, hs.placed, in, v);

    const bool trace = diag > kDiagHigh && ctx.reportopen();
    // The trace heading names the case by its source and id; without a row in the case table both
    // stay 0.
    if (trace) {
        int src = 0, id = 0;
        if (t.cases != nullptr && lc <= static_cast<int>(t.cases->dist.size()))
            src = t.cases->row(lc).srctype, id = t.cases->row(lc).subcase;
        ctx.io.write(ctx.units.report, "(/,2X,'Loadcase=',I4,4X,A11,'=',I8,4X,'Without Surface Sign Effect in Rect Coord')",
                     {lc, srclongname(src), id});
        ctx.io.write(ctx.units.report, "(5X,'X1',8X,'X2',8X,'T1',8X,'T2',8X,'T3',8X,'R1',8X,'R2',8X,'R3')", {});
    }
    ArrWriter w;
    arrwritebegin(ctx, w, a, e, kind, lc, true, wave);
    std::int64_t count = 0;
    int progress = 0;
    for (int r = 0; r < a.ny; ++r) {
        for (int c = 0; c < a.nx; ++c) {
            // Points are stored row by row: row 2, column 3 (from 0) of an array with nx = 10 is
            // point 23.
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(a.nx) + static_cast<std::size_t>(c);
            ++count;
            if (trace) {
                const ArrPt& p = hs.placed.pts[i];
                const ArrVec& x = v.vraw[i];
                // A point without data gets just its two coordinates, so that the line cannot be
                // taken for one of zero displacements.
                if (v.nodata[i]) ctx.io.write(ctx.units.report, "(8(1P,E10.3))", {p.xv, p.yv});
                else ctx.io.write(ctx.units.report, "(8(1P,E10.3))", {p.xv, p.yv, x[0], x[1], x[2], x[3], x[4], x[5]});
            }
            if (++progress == 1000) {
                progress = 0;
                if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Progress: #Array Point Processd=", count});
            }
        }
        // The row goes out once its points have been traced and counted; the writer takes the
        // values from v by row number, so rows must be passed from 0 upward.
        arrwriterow(ctx, w, r, v);
    }
    IntFinish f;
    f.def = a, f.kind = kind, f.optid3 = arrnumber(ctx.surftab.opticid[ss], 3), f.wvlum = h.wvlum;
    f.second = false, f.hitrun = true;
    // Layer 0 has no shape entry, so layers are stored from index 0 for layer 1. f.layer points
    // into shapes, which hitout keeps until its cases are done.
    if (layer > 0) f.layer = &shapes[static_cast<std::size_t>(hs.lens)][static_cast<std::size_t>(layer - 1)];
    arrwritefinish(ctx, w, f);
    ctx.io.flush(ctx.units.gridcsv);
    // The no-data count joins points outside the aperture and points for which no face was found.
    if (diag > kDiagNone) interpsummary(ctx, {lc, s, layer, count, v.outside + v.noface, t.cases});
}

}  // namespace

// Any data kind but kNone qualifies, whatever kind the call is writing; FEM requests are left to
// the grid-file interpolation. The last match in deck order wins, as later matches overwrite
// found.
int hitrequest(const RunContext& ctx, int s)
{
    const HitReq& h = ctx.hitreq;
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    int found = 0;
    for (int e = 1; e <= hitout_nhit(ctx); ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (h.kind[se] != datakind::kNone && h.format[se] != arrfmt::kFem && h.sid[se] == sid) found = e;
    }
    return found;
}

void hitout(RunContext& ctx, int kind, const ArrTables& t, int iwvl)
{
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin hitout "});
    if (t.results == nullptr || t.grids == nullptr || t.elems == nullptr) return;
    // The 64-bit case count is capped at 2^30 so that it fits the int loop variable.
    const auto ndt = static_cast<int>(std::min<std::int64_t>(t.results->ndt, 1 << 30));
    const XoTable xo = xoload(ctx, ndt);

    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    std::vector<HitSlot> slots;
    for (int s = 1; s <= nslot; ++s) {
        const int e = hitrequest(ctx, s);
        if (e == 0) continue;
        HitSlot hs;
        hs.slot = s, hs.req = e, hs.lens = xolensofslot(ctx, s);
        hs.layers = hs.lens > 0 ? std::max(ctx.lenstab.xo[static_cast<std::size_t>(hs.lens)], 0) : 0;
        slots.push_back(std::move(hs));
    }
    const int maxlayers = xomaxlayers(ctx);
    // The limit is tested before the return for no slots, so too many layers stop the run even
    // when no hit map is asked for.
    if (maxlayers > kMaxXoLayers) {
        warnbeforestop(ctx);
        reportlines(ctx, {listdirected({"**Error: # extra output layers > 19"})});
        stoprun(ctx, {listdirected({"**Error: # extra output layers > 19"})}, StopTo::Screen);
    }
    if (slots.empty()) return;
    // Several applicable requests on one surface: said once, in the first wavelength pass
    // and not again by the CAO call that follows the birefringence call.
    if (iwvl <= 1 && kind != datakind::kCao)
        for (const HitSlot& hs : slots) {
            const int sid = ctx.surftab.id[static_cast<std::size_t>(hs.slot)];
            std::vector<int> reqs;
            for (int e = 1; e <= hitout_nhit(ctx); ++e) {
                const auto se = static_cast<std::size_t>(e);
                // This is the same test as in hitrequest, so the list holds the entry that is
                // served along with those that are not. The two conditions must change together.
                if (ctx.hitreq.kind[se] != datakind::kNone && ctx.hitreq.format[se] != arrfmt::kFem && ctx.hitreq.sid[se] == sid)
                    reqs.push_back(e);
            }
            warnunserved(ctx, reqs, sid, "hit maps");
        }

    if (diag > kDiagNone) {
        const std::string title(arrtitle(kind));
        ctx.io.writelist(ctx.units.screen, {title});
        reportlines(ctx, {"", kHitRule, "", title});
    }
    fillbounds(ctx, *t.grids, true);
    // The plan is made and its mesh written before the pre-pass, which reads each slot's node base
    // from it.
    const VizPlan vp = vizplan(ctx, VizRunKind{kind, true});
    vizmeshwrite(ctx, vp);

    // Pre-pass: every point of every request located once, slot by slot.
    std::vector<HitSlot> kept;
    for (HitSlot& hs : slots)
        if (hitout_prepass(ctx, t, vp, hs)) kept.push_back(std::move(hs));
    const std::vector<std::vector<XoShape>> shapes = xoshapes(ctx);

    // The wavelength number enters the names only when a DNDT run has several evaluation
    // wavelengths; 0 leaves it out.
    const int wave = ctx.runcontrol.soltype == SolType::Dndt && ctx.cardcounts.evlwvl > 1 ? iwvl : 0;
    // Every slot gets one column for layer 0 and one per layer of the lens with the most: with at
    // most 2 layers, ncol = 3.
    const int ncol = maxlayers + 1;
    VizResultsOpts vo;
    vo.cases = t.cases;
    vo.banner = t.banner;
    vo.ncol = ncol;
    vo.wvl = wave;
    VizResults viz = vizresultsbegin(ctx, vp, vo);
    ArrPassValues v0, v;
    std::vector<double> layervals;
    for (int lc = 1; lc <= ndt; ++lc) {
        vizcasebegin(ctx, viz, lc);
        for (const HitSlot& hs : kept) {
            const std::size_t npts = hs.placed.pts.size();
            // Refilling with zeros for each slot and case means that columns beyond a slot's own
            // layers hold 0, not values of the slot before.
            layervals.assign(npts * static_cast<std::size_t>(ncol), 0.0);
            for (int layer = 0; layer <= std::min(hs.layers, kMaxXoLayers); ++layer) {
                // Layer 0 has its own buffer because hitout_viz needs its components and no-data
                // flags after the higher layers have reused v.
                ArrPassValues& pv = layer == 0 ? v0 : v;
                hitout_array(ctx, t, hs, kind, lc, layer, wave, xo, shapes, pv);
                for (std::size_t i = 0; i < npts; ++i) layervals[i * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(layer)] = pv.vout[i][2];
            }
            hitout_viz(ctx, viz, hs, v0, layervals, ncol);
        }
        vizcaseend(ctx, viz);
    }
    vizresultsend(ctx, viz);
    // The ABAQUS hand-over follows vizresultsend, once the results are finished, and only if nodal
    // output was planned. The caller's FE layer is used if given, otherwise vizfealayer supplies
    // it.
    if (vp.nodal && vp.prog == FeaProg::Abaqus) vizhandover(ctx, t.fealayer != nullptr ? *t.fealayer : vizfealayer(ctx));
}

}  // namespace marvex
