// Grid-file interpolation (see gridinterp.hpp).
#include "arrays/gridinterp.hpp"
#include "common/angles.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "arrays/arrkind.hpp"
#include "arrays/arrpoints.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/xodata.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "model/slotshape.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

// Carries the FE results of one data kind from the model's nodes to the grid-file points and hands
// them to the gridres writer. Set-up reads the points, prepares the bounds and aperture tables and
// builds a GridSlotPass per requested slot; the case step then runs interppass over those slots
// and writes the points that got a value. The state between steps lives in GridInterpCall, so
// gridinterpbegin must have returned true before the case and end steps run. For the path
// difference the same slots are run again per extra-output layer, with a new writer and other node
// values.
const std::string kGridRule = "  " + std::string(78, '-');

// Loops over the HITOUT entries run from 1 to this count and index the HitReq arrays with it, so
// it is held to kMaxHitOut; a negative card count gives no turns.
int gridinterp_nhit(const RunContext& ctx) { return std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut)); }

std::string_view gridinterp_title(int kind)
{
    switch (kind) {
    case datakind::kInput: return "  FEM Interpolation on INPUT w NO MODS  ";
    case datakind::kModified: return "  FEM Interpolation on MODIFIED &SUBTR  ";
    case datakind::kFitResidual: return "  FEM Interpolation on FIT RESIDUAL     ";
    case datakind::kCorrected: return "  FEM Interpolation on CORRECTED        ";
    case datakind::kCorrResidual: return "  FEM Interpolation on CORR RESIDUAL    ";
    case datakind::kOpd: return "  FEM Interpolation on OPD              ";
    default: return "";
    }
}

// The points of request e that slot s takes, placed in the slot's frames.
GridSlotPass gridinterp_place(RunContext& ctx, int kind, int s, int e, const std::vector<GridFilePoint>& pts,
                              const ApertureTables& tabs)
{
    const auto ss = static_cast<std::size_t>(s), se = static_cast<std::size_t>(e);
    const SurfTab& st = ctx.surftab;
    const int vcid = st.vcid[ss], fcid = st.fcid[ss], geom = st.geomtype[ss];
    const bool grazing = isgrazing(geom);
    const int first = ctx.hitreq.idfirst[se], last = ctx.hitreq.idlast[se];
    const DispComp sagnorm = ctx.hitreq.norm[se];
    const int nseg = ctx.runcontrol.nseg;
    // placed.pts, sp.point and sp.vrect grow together, one entry per point in range, so index j
    // means the same point in all three and in the values the pass returns.
    GridSlotPass sp;
    sp.slot = s, sp.req = e;
    ArrPlaced placed;
    placed.def.slot = s;
    placed.grazing = grazing;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const GridFilePoint& g = pts[i];
        // Both ends of the range are included: with 100 to 200, ids 100 and 200 stay, while 201
        // goes to outofrange, gets no placed entry and is left out of the summary's totals.
        if (g.id < first || g.id > last) {
            sp.outofrange.push_back(g.id);
            continue;
        }
        Vec3 rect{}, nat{}, frect{}, fnat{};
        transpt(ctx, vcid, g.cp, g.xyz, rect, nat);
        // The second transformation is needed just where the slot has a separate fcid system;
        // otherwise the vcid coordinates serve for both.
        if (fcid != vcid) transpt(ctx, fcid, g.cp, g.xyz, frect, fnat);
        else frect = rect, fnat = nat;
        ArrPt p;
        Vec3 vpos = rect, fpos = frect;
        // Grazing slots take natural coordinate 2 as x and natural coordinate 1, an angle in
        // degrees, as y. The aperture test then gets a zero first component, which drops the
        // point's radial distance.
        if (grazing) {
            p.xv = nat[2], p.yv = nat[1];
            p.xs = fnat[2], p.ys = fnat[1];
            vpos = {0.0, nat[1], nat[2]};
            fpos = {0.0, fnat[1], fnat[2]};
        } else {
            p.xv = rect[0], p.yv = rect[1];
            p.xs = frect[0], p.ys = frect[1];
        }
        // A point outside the aperture still gets its entry, so the indices stay in step, but it
        // is given no sector or direction. Geometry codes above MAXCODE skip the aperture test and
        // count as inside.
        if (geom <= polytype::MAXCODE && !insideaperture(ctx, tabs, s, vpos, fpos)) {
            p.outside = 1;
        } else {
            const double r2 = p.xv * p.xv + p.yv * p.yv;
            // The polar angle is in degrees: x = 3, y = 4 gives prad = 5 and pang = 53.13. At the
            // vertex, where no angle is defined, it is set to 0.
            const double prad = r2 > 0.0 ? std::sqrt(r2) : 0.0;
            p.pang = grazing ? p.yv : (prad > 0.0 ? atan2z(p.yv, p.xv) * kRadToDeg : 0.0);
            const SectorFold f = foldsector(p.pang, nseg);
            p.sectno = f.sectno, p.mirsgn = static_cast<std::int8_t>(f.mirsgn), p.redang = f.redang;
            // The reduced position puts the point at its own radius but at the folded angle: prad
            // = 5 and redang = 30 give xr = 4.33, yr = 2.5. A grazing point keeps x and takes the
            // folded angle itself as y. Sector 0 leaves the position unfolded.
            if (f.sectno > 0) {
                p.xr = grazing ? p.xv : prad * std::cos(f.redang * kDegToRad);
                p.yr = grazing ? f.redang : prad * std::sin(f.redang * kDegToRad);
            } else {
                p.xr = p.xv, p.yr = p.yv;
            }
            p.dir = pointdirection(ctx, s, sagnorm, p.xv, p.yv);
            ++placed.inside;
        }
        placed.pts.push_back(p);
        // The index into the file's point list is kept rather than a copy, so
        // GridInterpCall::points must not be reordered or shortened while the slots are in use.
        sp.point.push_back(static_cast<std::int32_t>(i));
        sp.vrect.push_back(rect);
    }
    sp.pass = beginpass(e, kind, std::move(placed));
    return sp;
}

// Prints the counts of one slot and case to the screen, and to the report when it is open. taken
// includes the points counted in nodata: 500 taken with 20 no data means 480 written. A case
// beyond the case table is labelled with source 0 and id 0.
void gridinterp_summary(RunContext& ctx, const ArrTables& t, int lc, int s, std::int64_t taken, std::int64_t nodata)
{
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    const int scr = ctx.units.screen;
    ctx.io.writelist(scr, {"  "});
    ctx.io.writelist(scr, {"  Interpolation complete SID     =", sid});
    ctx.io.writelist(scr, {"  Loadcase                       =", lc});
    ctx.io.writelist(scr, {"  Number of Grid Points (Total)  =", taken});
    ctx.io.writelist(scr, {"  Number of Points as NODATA     =", nodata});
    if (!ctx.reportopen()) return;
    int src = 0, id = 0;
    if (t.cases != nullptr && lc <= static_cast<int>(t.cases->dist.size()))
        src = t.cases->row(lc).srctype, id = t.cases->row(lc).subcase;
    reportlines(ctx, {"", kGridRule, "", "  Interpolation Complete"});
    ctx.io.write(ctx.units.report,
                 "(T5,'Loadcase =',I4,T24,A11,' = ',I8,T52,'Total Grid points  =',I8,/,T5,'Surface# =',I4,T24,"
                 "'Surface SID = ',I8,T52,'Number NODATA pts  =',I8)",
                 {lc, srclongname(src), id, taken, s, sid, nodata});
}

// The extra-output layers of slot s: those of the lens whose first surface it is.
int gridinterp_layers(const RunContext& ctx, int s)
{
    const int lens = xolensofslot(ctx, s);
    return lens > 0 ? std::max(ctx.lenstab.xo[static_cast<std::size_t>(lens)], 0) : 0;
}

// The node values of layer `layer` of slot s's lens in case lc, per grid entry: value 3 of
// the entry's extra-output row, NaN where the table holds no row (so that a point whose face
// reaches such an entry is no data). False when the slot has no such layer.
bool gridinterp_layerfield(RunContext& ctx, const XoTable& xo, int s, int layer, int lc, std::int64_t ngt,
                           std::vector<double>& vals)
{
    if (gridinterp_layers(ctx, s) < layer) return false;
    const int lens = xolensofslot(ctx, s);
    // Starting from NaN makes a missing row tell itself apart from a true zero; gridinterpcase
    // looks for the NaN after interpolation.
    vals.assign(static_cast<std::size_t>(std::max<std::int64_t>(ngt, 0)), std::nan(""));
    for (std::int64_t g = 1; g <= ngt; ++g) {
        // Grid entries and table rows both count from 1, so row 0 means no row, and both indices
        // drop by one for the vectors.
        const std::int64_t r = xorowof(ctx, xo, lens, static_cast<int>(g), layer, lc);
        if (r > 0) vals[static_cast<std::size_t>(g - 1)] = xo.values[static_cast<std::size_t>(r - 1)][0];
    }
    return true;
}

}  // namespace

// The loop runs to the end and overwrites found, which is what makes the last match win: with
// matches at entries 2 and 5, entry 5 is returned.
int gridrequest(const RunContext& ctx, int kind, int s)
{
    const HitReq& h = ctx.hitreq;
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    int found = 0;
    for (int e = 1; e <= gridinterp_nhit(ctx); ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (h.kind[se] == kind && h.format[se] == arrfmt::kFem && h.sid[se] == sid) found = e;
    }
    return found;
}

bool gridwanted(const RunContext& ctx, int kind)
{
    for (int e = 1; e <= gridinterp_nhit(ctx); ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (ctx.hitreq.kind[se] == kind && ctx.hitreq.format[se] == arrfmt::kFem) return true;
    }
    return false;
}

bool gridinterpbegin(RunContext& ctx, int kind, const ArrTables& t, GridInterpCall& call, int wave)
{
    // Resetting the whole call drops the points, slots, searches and layer of an earlier use, so
    // one object can serve several calls.
    call = GridInterpCall{};
    call.kind = kind;
    call.wave = wave;
    // With nothing to do, the nodal and FE result channels are closed before returning, so no file
    // of an earlier step stays open on them.
    if (kind < datakind::kInput || kind > datakind::kOpd || !gridwanted(ctx, kind) || t.grids == nullptr ||
        t.results == nullptr || t.elems == nullptr) {
        ctx.io.close(ctx.units.nodal);
        ctx.io.close(ctx.units.disexp);
        return false;
    }
    // Without a grid file the requests have no points: the deck's check of the HITOUT
    // cards has said so, naming each.
    if (ctx.grdfile.given != 1 || !ctx.io.isopen(ctx.units.grd)) return false;
    if (ctx.outopts.diagprt >= kDiagStd) {
        const std::string title(gridinterp_title(kind));
        ctx.io.writelist(ctx.units.screen, {title});
        reportlines(ctx, {"", kGridRule, "", title});
    }
    // The file is read before gridresopen creates any output, so a bad grid line stops the run
    // with no new FE result file started.
    call.points = readgridfile(ctx, ctx.units.grd, ctx.runcontrol.feaprog);
    fillbounds(ctx, *t.grids, false);
    const ApertureTables tabs = aperturetables(ctx);
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    // Slots are added in ascending order, and this fixes their order in the output files. A slot
    // without a matching request gets no entry.
    for (int s = 1; s <= nslot; ++s) {
        const int e = gridrequest(ctx, kind, s);
        if (e != 0) call.slots.push_back(gridinterp_place(ctx, kind, s, e, call.points, tabs));
    }
    call.writer = gridresopen(ctx, kind, wave);
    return true;
}

void gridinterpcase(RunContext& ctx, const ArrTables& t, GridInterpCall& call, int lc)
{
    const int diag = ctx.outopts.diagprt;
    const bool rep = ctx.reportopen();
    const int repu = ctx.units.report;
    CaseRow none;
    // Where the case table is absent or too short, a default row stands in, so the headers can
    // still be written.
    const CaseRow& row = t.cases != nullptr && lc <= static_cast<int>(t.cases->dist.size()) ? t.cases->row(lc) : none;
    gridrescase(ctx, call.writer, lc, row, ctx.casecnt.casekind, t.banner);
    // For optical-path solutions the components are divided by the wavelength, which turns them
    // into waves: a wavelength of 0.5 gives scale = 2. A wavelength of 0 is replaced by 1 to avoid
    // dividing by zero.
    const double lambda = ctx.solreals.wavelength != 0.0 ? ctx.solreals.wavelength : 1.0;
    const double scale = opticalpathsol(ctx.runcontrol.soltype) ? 1.0 / lambda : 1.0;
    ArrPassValues v;
    std::vector<double> layervals;
    for (GridSlotPass& sp : call.slots) {
        const int s = sp.slot;
        const auto ss = static_cast<std::size_t>(s);
        const int vcid = ctx.surftab.vcid[ss], sid = ctx.surftab.id[ss];
        NodeField layerfield;
        if (call.layer > 0) {
            // A slot with fewer layers than the one being written is passed over; the case's files
            // are already open by now and simply get no lines from it.
            if (call.xo == nullptr || !gridinterp_layerfield(ctx, *call.xo, s, call.layer, lc, t.results->ngt, layervals))
                continue;
            // The pointer is taken after layervals has been filled, since filling may move its
            // storage. base, stride and ncomp describe one value per grid entry.
            layerfield.base = layervals.data(), layerfield.stride = 1, layerfield.ncomp = 1;
            layerfield.nrow = static_cast<std::int64_t>(layervals.size());
            sp.pass.field = &layerfield;
        }
        if (diag >= kDiagHigh && rep)
            for (int id : sp.outofrange) ctx.io.write(repu, "(5X,A,I8)", {"Grid outside id range=", id});
        interppass(ctx, t, call.searches, sp.pass, lc, false, v);
        // layerfield ends with this turn of the loop while sp.pass lives on to the next case, so
        // the pointer to it must be cleared here.
        sp.pass.field = nullptr;
        const std::vector<ArrPt>& pts = sp.pass.placed.pts;
        std::int64_t taken = 0, nolayer = 0;
        for (std::size_t j = 0; j < pts.size(); ++j) {
            const ArrPt& p = pts[j];
            const GridFilePoint& g = call.points[static_cast<std::size_t>(sp.point[j])];
            if (diag >= kDiagDebug && rep)
                ctx.io.write(repu, "(5X,A,I8,A,F8.3,A,F8.3)", {"Grid input id =", g.id, "  x=", p.xv, "  y=", p.yv});
            // The count goes up before the tests below, so points outside the aperture or without
            // a face are part of the total.
            if (++taken % 1000 == 0 && diag >= kDiagStd)
                ctx.io.writelist(ctx.units.screen, {"  Progress: #Grid Points Processd=", taken});
            if (p.outside) {
                if (diag >= kDiagHigh && rep) ctx.io.write(repu, "(5X,A,I8)", {"Grid outside aperture=", g.id});
                continue;
            }
            if (v.nodata[j]) {
                if (diag >= kDiagHigh && rep) ctx.io.write(repu, "(5X,A,I8)", {"Grid not in any elemt=", g.id});
                continue;
            }
            const ArrVec& x = v.vraw[j];
            // NaN in any contributing corner carries through the interpolation sum. Such points
            // are counted apart, because the pass itself did find a face for them.
            if (std::isnan(x[2])) {
                // A corner of the point's face has no row of the layer.
                ++nolayer;
                if (diag >= kDiagHigh && rep) ctx.io.write(repu, "(5X,A,I8)", {"Grid not in any elemt=", g.id});
                continue;
            }
            // A missed direction is reported, but the point is still written with the direction
            // that pointdirection gave.
            if (p.dir.miss && rep) ctx.io.write(repu, "(4X,'Sid=',I8,' x=',1PE13.5,' y=',1PE13.5)", {sid, p.xv, p.yv});
            // The value is the translation's component along the point's direction: e = (0, 0, 1)
            // picks x[2]. It is formed from the unscaled vector; scale applies to comp, which goes
            // to the FE result file.
            const double value = p.dir.e[0] * x[0] + p.dir.e[1] * x[1] + p.dir.e[2] * x[2];
            std::array<double, 6> comp = x;
            for (double& c : comp) c *= scale;
            gridrespoint(ctx, call.writer, g.id, g.cd, vcid, sp.vrect[j], comp, value);
            if (diag >= kDiagDebug && rep) ctx.io.write(repu, "(5X,A,I8)", {"Grid found & interped=", g.id});
        }
        if (diag >= kDiagStd) gridinterp_summary(ctx, t, lc, s, taken, v.outside + v.noface + nolayer);
    }
    gridrescaseend(ctx, call.writer);
}

void gridinterpend(RunContext& ctx, GridInterpCall& call)
{
    gridresclose(ctx, call.writer);
    if (ctx.outopts.diagprt >= kDiagStd) ctx.io.writelist(ctx.units.screen, {"  End Grid Interpolation "});
}

void gridinterp(RunContext& ctx, int kind, const ArrTables& t, int wave)
{
    GridInterpCall call;
    if (!gridinterpbegin(ctx, kind, t, call, wave)) return;
    // The 64-bit case count is capped at 2^30 so that it fits the int loop variable.
    const auto ndt = static_cast<int>(std::min<std::int64_t>(t.results->ndt, 1 << 30));
    for (int lc = 1; lc <= ndt; ++lc) gridinterpcase(ctx, t, call, lc);
    // The extra-output layers of the path difference, layer by layer: each gets its FE
    // result file and its nodal files, written by the same passes over the grid-file points.
    int layers = 0;
    // The slot with the most layers sets the number of passes; slots with fewer drop out inside
    // gridinterpcase.
    if (kind == datakind::kOpd)
        for (const GridSlotPass& sp : call.slots) layers = std::max(layers, gridinterp_layers(ctx, sp.slot));
    layers = std::min(layers, kMaxXoLayers);
    if (layers > 0) {
        // The table is local to this block and call holds only its address, which is why call.xo
        // is set back to null before the block ends.
        const XoTable xo = xoload(ctx, ndt);
        call.xo = &xo;
        for (int layer = 1; layer <= layers; ++layer) {
            // The finished file must be closed through gridresclose first: gridresopen also closes
            // the channel, but without the listing's closing line.
            gridresclose(ctx, call.writer);
            call.layer = layer;
            call.writer = gridresopen(ctx, kind, wave, layer);
            for (int lc = 1; lc <= ndt; ++lc) gridinterpcase(ctx, t, call, lc);
        }
        call.xo = nullptr;
    }
    gridinterpend(ctx, call);
}

}  // namespace marvex
