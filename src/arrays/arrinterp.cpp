// The array interpolation run (see arrinterp.hpp). Cases run outermost and surface slots
// within a case, so the files and report lines come case by case; the work that does not
// depend on the case (the array geometry, the placed points, their faces and the
// polynomial basis) is kept per slot from the first case on.
#include "arrays/arrinterp.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>

#include "arrays/arrdef.hpp"
#include "arrays/arrfieldcheck.hpp"
#include "arrays/arrfiles.hpp"
#include "arrays/arrkind.hpp"
#include "arrays/arrname.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/arrwriters.hpp"
#include "arrays/interppass.hpp"
#include "arrays/interpsummary.hpp"
#include "arrays/intwrite.hpp"
#include "arrays/pointvalues.hpp"
#include "arrays/vizhandover.hpp"
#include "arrays/vizmesh.hpp"
#include "arrays/vizresults.hpp"
#include "arrays/zmxwarn.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "model/slotshape.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

const std::string kArrRule = "  " + std::string(78, '-');

int arrinterp_nhit(const RunContext& ctx) { return std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut)); }

// The slot's lines of the FE-side outputs, when its mesh is this pass's array. Their slope
// form carries the slopes of the Zemax lines, and the twist of the pass where it ran
// (empty: the point's own).
void arrinterp_viz(RunContext& ctx, VizResults& viz, const ArrPass& pass, const ArrPassValues& v,
                   std::span<const double> twist)
{
    const ArrDef& a = pass.placed.def;
    const VizSlot& vs = viz.plan->slots[static_cast<std::size_t>(a.slot)];
    if (!vs.meshed || vs.req != pass.req) return;
    vizslotbegin(ctx, viz, a.slot);
    std::size_t i = 0;
    for (int row = 1; row <= a.ny; ++row)
        for (int col = 1; col <= a.nx; ++col, ++i) {
            VizPointValues pv;
            pv.inside = v.nodata[i] == 0;
            pv.comp = v.vraw[i];
            pv.value = v.vout[i][2];
            if (vs.slopes) {
                pv.slopes = zmxarrayslopes(ctx, v.vout[i], a.rotang);
                if (i < twist.size()) pv.slopes[2] = twist[i];
            }
            vizpoint(ctx, viz, a.slot, col, row, pv);
        }
    vizslotend(ctx, viz, a.slot);
}

// One array of one case: files, header, values, trace, progress and summary.
void arrinterp_array(RunContext& ctx, const ArrTables& t, ArrSearches& searches, ArrPass& pass, int lc,
                     const std::string& surfpart, std::map<std::string, int>& written, VizResults& viz)
{
    const ArrDef& a = pass.placed.def;
    const int s = a.slot, e = pass.req, kind = pass.kind;
    const auto ss = static_cast<std::size_t>(s), se = static_cast<std::size_t>(e);
    const int diag = ctx.outopts.diagprt;
    const int fmtcode = ctx.hitreq.format[se];
    const DispComp sagnorm = ctx.hitreq.norm[se];
    const bool rep = ctx.reportopen();

    const ArrFileNames names = arropen(ctx, kind, e, s, lc, surfpart);
    // Slots that share an optic id (or a name line) share their file names: say so rather
    // than let the later array replace the earlier one unnoticed.
    const auto [at, fresh] = written.try_emplace(names.first, s);
    if (!fresh && at->second != s)
        writewarn(ctx, {" ", fmt("(A,I8,A,I8)", {" **Warning: arrays of surfaces SID =", ctx.surftab.id[static_cast<std::size_t>(at->second)],
                                                 " and", ctx.surftab.id[ss]}),
                        "   have one file name; the later array replaces the earlier"});
    storeplace(ctx, a);
    ArrHeader h;
    h.kind = kind, h.fmt = fmtcode, h.sagnorm = sagnorm, h.lc = lc, h.def = a;
    h.wvlum = wvlum(ctx, kind == datakind::kDiffractive ? ctx.surftab.difwave[ss] : ctx.solreals.wavelength);
    h.cases = t.cases, h.banner = &t.banner;
    // The formats the optics programs read with comments carry the comment header; the
    // Zemax lens-file block and the comma-separated table have none.
    if (fmtcode == arrfmt::kGrdint || fmtcode == arrfmt::kOasis || fmtcode == arrfmt::kZdat)
        for (const std::string& l : arrcomment(ctx, h)) ctx.io.write(ctx.units.gridcsv, l);
    if (!names.second.empty())
        for (const std::string& l : arrcomment2(ctx, h)) ctx.io.write(ctx.units.arrcomp, l);
    if (diag > kDiagNone) reportgeometry(ctx, a, lc, sagnorm);

    const bool trace = diag > kDiagHigh && rep;
    const int vis = ctx.hitreq.vis[se];
    const bool slopes = trace || fmtcode == arrfmt::kZdat || fmtcode == arrfmt::kZgarr ||
                        (vis >= vizopt::kDis && vis <= vizopt::kBoth);
    ArrPassValues v;
    interppass(ctx, t, searches, pass, lc, slopes, v);

    if (trace) {
        int src = 0, id = 0;
        if (t.cases != nullptr && lc <= static_cast<int>(t.cases->dist.size()))
            src = t.cases->row(lc).srctype, id = t.cases->row(lc).subcase;
        ctx.io.write(ctx.units.report,
                     "(/,2X,'Loadcase=',I4,4X,A11,'=',I8,4X,'Without Surface Sign Effect in Rect Coord')",
                     {lc, srclongname(src), id});
        ctx.io.write(ctx.units.report, "(5X,'X1',8X,'X2',8X,'T1',8X,'T2',8X,'T3',8X,'R1',8X,'R2',8X,'R3')", {});
    }
    ArrWriter w;
    arrwritebegin(ctx, w, a, e, kind, lc);
    std::int64_t count = 0;
    int progress = 0;
    const int sid = ctx.surftab.id[ss];
    for (int r = 0; r < a.ny; ++r) {
        for (int c = 0; c < a.nx; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(a.nx) + static_cast<std::size_t>(c);
            const ArrPt& p = pass.placed.pts[i];
            ++count;
            if (rep && !v.nodata[i] && p.dir.miss)
                ctx.io.write(ctx.units.report, "(4X,'Sid=',I8,' x=',1PE13.5,' y=',1PE13.5)", {sid, p.xv, p.yv});
            if (trace) {
                const ArrVec& x = v.vraw[i];
                if (v.nodata[i]) ctx.io.write(ctx.units.report, "(8(1P,E10.3))", {p.xv, p.yv});
                else ctx.io.write(ctx.units.report, "(8(1P,E10.3))", {p.xv, p.yv, x[0], x[1], x[2], x[3], x[4], x[5]});
            }
            if (++progress == 1000) {
                progress = 0;
                if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Progress: #Array Point Processd=", count});
            }
        }
        arrwriterow(ctx, w, r, v);
    }
    IntFinish f;
    f.def = a, f.kind = kind, f.optid3 = arrnumber(ctx.surftab.opticid[ss], 3), f.wvlum = h.wvlum;
    f.second = !names.second.empty();
    arrwritefinish(ctx, w, f);
    // After the twist pass, so that the slope-form nodal lines carry the same twist as the
    // grid file.
    arrinterp_viz(ctx, viz, pass, v, w.twist ? std::span<const double>(w.tw) : std::span<const double>());
    ctx.io.flush(ctx.units.gridcsv);
    if (f.second) ctx.io.flush(ctx.units.arrcomp);
    if (diag > kDiagNone) interpsummary(ctx, {lc, s, std::nullopt, count, v.outside + v.noface, t.cases});
}

// Several requests of the call's kind on one surface: only the last is served, and the
// warnings say so once per surface.
void arrinterp_unserved(RunContext& ctx, int kind, int nslot)
{
    const HitReq& h = ctx.hitreq;
    std::set<int> seen;
    for (int s = 1; s <= nslot; ++s) {
        const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
        if (!seen.insert(sid).second) continue;
        std::vector<int> reqs;
        for (int e = 1; e <= arrinterp_nhit(ctx); ++e) {
            const auto se = static_cast<std::size_t>(e);
            if (h.kind[se] == kind && h.format[se] != arrfmt::kFem && h.sid[se] == sid) reqs.push_back(e);
        }
        warnunserved(ctx, reqs, sid, std::string(arrkindword(kind)) + " arrays");
    }
}

}  // namespace

int arrrequest(const RunContext& ctx, int kind, int s)
{
    const HitReq& h = ctx.hitreq;
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    int found = 0;
    for (int e = 1; e <= arrinterp_nhit(ctx); ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (h.kind[se] == kind && h.format[se] != arrfmt::kFem && h.sid[se] == sid) found = e;
    }
    return found;
}

bool arrwanted(const RunContext& ctx, int kind)
{
    for (int e = 1; e <= arrinterp_nhit(ctx); ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (ctx.hitreq.kind[se] == kind && ctx.hitreq.format[se] != arrfmt::kFem) return true;
    }
    return false;
}

void arrinterp(RunContext& ctx, int kind, const ArrTables& t)
{
    if (!arrwanted(ctx, kind) || t.grids == nullptr || t.results == nullptr || t.elems == nullptr) return;
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone) {
        const std::string title(arrtitle(kind));
        ctx.io.writelist(ctx.units.screen, {title});
        reportlines(ctx, {"", kArrRule, "", title});
    }
    fillbounds(ctx, *t.grids, false);

    // The FE-side outputs: the numbering is checked before any of their files is written.
    const VizPlan vp = vizplan(ctx, VizRunKind{kind, false});
    vizmeshwrite(ctx, vp);
    VizResultsOpts vo;
    vo.cases = t.cases;
    vo.banner = t.banner;
    VizResults viz = vizresultsbegin(ctx, vp, vo);

    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    arrinterp_unserved(ctx, kind, nslot);
    const auto ndt = static_cast<int>(std::min<std::int64_t>(t.results->ndt, 1 << 30));
    const ApertureTables tabs = aperturetables(ctx);
    const bool namelines = covfnam(ctx);
    std::map<int, ArrPass> passes;           // by slot
    std::map<int, std::string> surfparts;    // by slot
    std::set<std::pair<int, int>> refused;   // (request, slot) refused in this call
    ArrSearches searches;
    std::map<std::string, int> written;      // file names of this call, by the slot that wrote them
    for (int lc = 1; lc <= ndt; ++lc) {
        vizcasebegin(ctx, viz, lc);
        for (int s = 1; s <= nslot; ++s) {
            const int e = arrrequest(ctx, kind, s);
            if (e == 0) continue;
            const auto se = static_cast<std::size_t>(e), ss = static_cast<std::size_t>(s);
            const int sid = ctx.surftab.id[ss];
            if (refused.count({e, s})) continue;
            auto it = passes.find(s);
            if (it == passes.end() || it->second.req != e) {
                const std::string why = arrdegenerate(ctx, e);
                if (!why.empty()) {
                    refused.insert({e, s});
                    writewarn(ctx, {" ", fmt("(A,I4,A,I8,A)", {" **Warning: HITOUT request", e, " for surface SID =", sid,
                                                              " is refused:"}),
                                    "   " + why, "   no array file is written"});
                    continue;
                }
                const std::int64_t npts = static_cast<std::int64_t>(ctx.hitreq.nx[se]) * ctx.hitreq.ny[se];
                if (npts > kMaxArrayPoints) {
                    const std::string l1 = fmt("(A,I4,A,I8,A,I12,A)", {" **Error: HITOUT request", e, " for surface SID =",
                                                                      sid, " asks for", npts, " array points"});
                    const std::string l2 = fmt("(A,I12,A)", {"   at most", kMaxArrayPoints, " points fit one array"});
                    stoprun(ctx, {l1, l2});
                }
                arrfieldcheck(ctx, ctx.hitreq.format[se], ctx.hitreq.nx[se], ctx.hitreq.ny[se], sid);
                const ArrDef def = arrdef(ctx, e, s);
                ArrPass pass = beginpass(e, kind, placepoints(ctx, def, ctx.hitreq.norm[se], tabs));
                it = passes.insert_or_assign(s, std::move(pass)).first;
                const ArrSurfName sn = arrsurfname(ctx, s, namelines);
                if (!sn.refused.empty())
                    writewarn(ctx, {" ", fmt("(A,I8)", {" **Warning: file names of surface SID =", sid}),
                                    "   keep its optic id: " + sn.refused});
                surfparts[s] = sn.text;
                if (const std::string own = arrkindpart(ctx, kind, s); !own.empty())
                    writewarn(ctx, {" ", fmt("(A,A,A,I8)", {" **Warning: ", std::string(arrkindword(kind)),
                                                            " arrays of surface SID =", sid}),
                                    "   share their file name with an array written earlier in this run;",
                                    "   they are written with \"" + own + "\" before the extension"});
            }
            zmxwarn(ctx, s);
            arrinterp_array(ctx, t, searches, it->second, lc, surfparts[s], written, viz);
        }
        vizcaseend(ctx, viz);
    }
    vizresultsend(ctx, viz);
    if (vp.nodal && vp.prog == FeaProg::Abaqus) vizhandover(ctx, t.fealayer != nullptr ? *t.fealayer : vizfealayer(ctx));
}

}  // namespace marvex
