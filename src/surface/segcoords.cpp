// Coordinate systems created for the segments of segmented surfaces.
//
// A surface or segment whose offset card places its fit frame at the CENTER or CENTROID of
// its nodes gets a rectangular system of its own: origin at the (rigid-body weighted) node
// centroid, or on the optical surface above it, Z along the vertex-frame Z axis or the
// surface normal there, X at the card's angle. The system is appended to the coordinate
// table, becomes the slot's fit frame, and the fit-frame coordinates of the slot's node
// entries are recomputed in it; it is echoed in the report and written as CORD2R* cards
// for the FE model.
#include "surface/segcoords.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "model/buildcord.hpp"
#include "model/offsetcord.hpp"
#include "model/slotshape.hpp"

namespace marvex {

namespace {

void segcoords_writecard(ChannelTable& io, int unit, const std::vector<std::string>& card)
{
    for (const std::string& l : card) io.write(unit, l);
}

std::string zposition(SegOrigin origin, std::string_view lead)
{
    return std::string(lead) + (origin == SegOrigin::Center ? "The Z position is on optical surface"
                                                            : "The Z position is at node centroid - not on surface");
}

// What every slot's created system needs: the report and card switches, the slot's entries,
// and the ids created so far with the ones that clash.
struct SegCoordRun {
    bool report = false, cards = false;
    std::vector<std::vector<std::size_t>> rows;  // the entries of every slot
    std::unordered_set<int> createdids;
    std::vector<int> clashes;
};

// Centroid, weighted by the rigid-body weights when they do not sum to 0.
Vec3 segcoords_centroid(RunContext& ctx, const GridArrays& g, const std::vector<std::size_t>& mine, int sid)
{
    if (mine.empty()) {
        stoprun(ctx, {"", "  **Error: no nodes for the created coord sys of SID=" + fmt_i(sid, 8),
                      "    the CENTER/CENTROID origin needs the surface's nodes"});
    }
    double sw = 0.0;
    Vec3 sum{}, wsum{};
    for (std::size_t k : mine) {
        double w = g.gridwt[k][1];
        sw += w;
        for (std::size_t a = 0; a < 3; ++a) {
            sum[a] += g.gridxyz[k][a];
            wsum[a] += w * g.gridxyz[k][a];
        }
    }
    Vec3 ctr{};
    for (std::size_t a = 0; a < 3; ++a) ctr[a] = sw != 0.0 ? wsum[a] / sw : sum[a] / static_cast<double>(mine.size());
    return ctr;
}

// The three points of the system in VCID: origin on the surface above the centroid (CENTER)
// or at it, Z along the normal there when the card asks, X at the card's angle.
void segcoords_framepoints(RunContext& ctx, int s, Vec3 ctr, Vec3& A, Vec3& B, Vec3& C)
{
    const SurfTab& st = ctx.surftab;
    const auto ss = static_cast<std::size_t>(s);
    SurfValue v = surfvalue(ctx, s, ctr[0], ctr[1]);
    if (v.miss == ShapeMiss::Outside) {
        // Off the shape's domain: the frame stays at the centroid, parallel to VCID.
        writewarn(ctx, {" ", " **Warning: created coord sys misses the surface, SID=" + fmt_i(st.id[ss], 8),
                        "   origin kept at the node centroid, Z along VCID Z"});
        v = SurfValue{ctr[2], 0.0, 0.0, ShapeMiss::Outside};
    }
    const bool norm = st.segaxis[ss] == SegAxis::Norm;
    if (st.segframe[ss] == SegOrigin::Center) ctr[2] = v.value;
    offsetpts(ctr[0], ctr[1], ctr[2], norm ? v.d1 : 0.0, norm ? v.d2 : 0.0, A, B, C, st.clockang[ss]);
}

// The system echoed in the report and written as CORD2R* cards, relative to VCID and to basic.
void segcoords_echo(RunContext& ctx, const SegCoordRun& run, int sid, int vcid, int newid, SegOrigin origin, const Vec3& A,
                    const Vec3& B, const Vec3& C)
{
    const auto card = cordcardlarge("CORD2R* ", newid, vcid, A, B, C);
    if (run.report) {
        ctx.io.write(ctx.units.report, "");
        ctx.io.write(ctx.units.report, "  Marvex created Coord Sys for SID=" + fmt_i(sid, 8) + "  rel to VCID");
        ctx.io.write(ctx.units.report, zposition(origin, "  "));
        segcoords_writecard(ctx.io, ctx.units.report, card);
    }
    if (!run.cards) return;
    ctx.io.write(ctx.units.cordrel, "");
    ctx.io.write(ctx.units.cordrel, "$Marvex created Coord Sys for SID=" + fmt_i(sid, 8) + "  rel to VCID");
    ctx.io.write(ctx.units.cordrel, zposition(origin, "$"));
    segcoords_writecard(ctx.io, ctx.units.cordrel, card);
    Vec3 bA{}, bB{}, bC{}, nat{};
    transpt(ctx, 0, vcid, A, bA, nat);
    transpt(ctx, 0, vcid, B, bB, nat);
    transpt(ctx, 0, vcid, C, bC, nat);
    ctx.io.write(ctx.units.cordabs, "");
    ctx.io.write(ctx.units.cordabs, "$Marvex created Coord Sys for SID=" + fmt_i(sid, 8) + "  rel to Basic");
    ctx.io.write(ctx.units.cordabs, zposition(origin, "$"));
    segcoords_writecard(ctx.io, ctx.units.cordabs, cordcardlarge("CORD2R* ", newid, 0, bA, bB, bC));
}

// The new table entry: origin O + T·A and matrix T·R in basic.
CordEntry segcoords_entry(RunContext& ctx, int vcid, int newid, const Vec3& A, const Vec3& B, const Vec3& C)
{
    const CordTab& tab = ctx.cordtab;
    int vk = findcord(tab, vcid);
    if (vk < 0) {
        Vec3 out{}, nat{};
        transpt(ctx, vcid, 0, A, out, nat);  // stops with the missing-system message
    }
    if (static_cast<int>(tab.entries.size()) >= CordTab::capacity) {
        cordstop(ctx, {"", "", "     **Error: Number of cord sys =" + fmt_i(static_cast<std::int64_t>(tab.entries.size()) + 1, 6),
                       "     is greater than array size  =" + fmt_i(CordTab::capacity, 6)});
    }
    const CordEntry ref = tab.entries[static_cast<std::size_t>(vk)];
    const Mat3 R = frame3pt(A, B, C);
    CordEntry e;
    e.id = newid;
    e.type = CordKind::Rect;
    e.ref = vcid;
    for (int r = 0; r < 3; ++r) {
        double o = ref.origin[static_cast<std::size_t>(r)];
        for (int k = 0; k < 3; ++k) o += ref.axis(r, k) * A[static_cast<std::size_t>(k)];
        e.origin[static_cast<std::size_t>(r)] = o;
        for (int c = 0; c < 3; ++c) {
            double m = 0.0;
            for (int k = 0; k < 3; ++k) m += ref.axis(r, k) * R[static_cast<std::size_t>(3 * c + k)];
            e.m[static_cast<std::size_t>(3 * c + r)] = m;
        }
    }
    return e;
}

// The fit-frame coordinates of the slot's entries, recomputed in the new system.
void segcoords_refit(RunContext& ctx, GridArrays& g, const std::vector<std::size_t>& mine, int newid, int vcid)
{
    for (std::size_t k : mine) {
        Vec3 p{g.gridxyz[k][kNodeX], g.gridxyz[k][kNodeY], g.gridxyz[k][kNodeZ]}, out{}, nat{};
        transpt(ctx, newid, vcid, p, out, nat);
        g.gridxyz[k][kNodeFitX] = out[0];
        g.gridxyz[k][kNodeFitY] = out[1];
        g.gridxyz[k][kNodeFitZ] = out[2];
        g.gridxyz[k][kNodeFitR] = nat[0];
        g.gridxyz[k][kNodeFitTheta] = nat[1];
    }
}

// One slot's created system: placed, echoed, appended to the table and made the fit frame.
void segcoords_slot(RunContext& ctx, GridArrays& g, int s, SegCoordRun& run)
{
    SurfTab& st = ctx.surftab;
    CordTab& tab = ctx.cordtab;
    auto ss = static_cast<std::size_t>(s);
    const int sid = st.id[ss], vcid = st.vcid[ss];
    const SegOrigin origin = st.segframe[ss];
    const int newid = st.refcid[ss] != 0 ? st.refcid[ss] : -sid;
    ++ctx.runcontrol.ncordseg;

    const auto& mine = run.rows[ss];
    const Vec3 ctr = segcoords_centroid(ctx, g, mine, sid);
    Vec3 A{}, B{}, C{};
    segcoords_framepoints(ctx, s, ctr, A, B, C);
    segcoords_echo(ctx, run, sid, vcid, newid, origin, A, B, C);
    const CordEntry e = segcoords_entry(ctx, vcid, newid, A, B, C);
    // Ids are checked against the systems that existed before and the ones created
    // here; a clash stops the run once every slot is handled.
    if (findcord(tab, newid) >= 0 || !run.createdids.insert(newid).second) run.clashes.push_back(newid);
    appendcord(tab, e);
    st.fcid[ss] = newid;
    if (run.clashes.empty()) segcoords_refit(ctx, g, mine, newid, vcid);
}

// The table of the systems created, in the report.
void segcoords_reporttable(RunContext& ctx, std::size_t before)
{
    const CordTab& tab = ctx.cordtab;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  Segment Coordinate systems created");
    ctx.io.write(rep, "     Cid = Coord sys id");
    ctx.io.write(rep, "     Type= 1=> Rect; 2=> Cyl; 3=> Sph");
    ctx.io.write(rep, "     Ref = Reference coord id");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "            Cid      Type       Ref     Offset from Basic Origin =top line");
    ctx.io.write(rep, "                                        Transf matrix to Basic =3x3");
    for (std::size_t k = before; k < tab.entries.size(); ++k) {
        const CordEntry& e = tab.entries[k];
        ctx.io.write(rep, "");
        ctx.io.write(rep, "(5X,3I10,3F13.6)", {e.id, codeof(e.type), e.ref, e.origin[0], e.origin[1], e.origin[2]});
        for (int r = 0; r < 3; ++r)
            ctx.io.write(rep, "(35X,3F13.6)", {e.axis(r, 0), e.axis(r, 1), e.axis(r, 2)});
    }
}

}  // namespace

void segcoords(RunContext& ctx, GridArrays& g)
{
    SurfTab& st = ctx.surftab;
    ctx.runcontrol.ncordseg = 0;
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, kSlotCap);
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    SegCoordRun run;
    run.report = ctx.outopts.diagprt > kDiagNone && ctx.reportopen();
    run.cards = ctx.outopts.cord == 1 && ctx.runcontrol.feaprog == FeaProg::Nastran &&
                ctx.io.isopen(ctx.units.cordrel) && ctx.io.isopen(ctx.units.cordabs);

    bool anyslot = false;
    for (int s = 1; s <= nslot && !anyslot; ++s) anyslot = st.fcidmode[static_cast<std::size_t>(s)] == FitFrame::Created;
    if (!anyslot) return;

    // The entries of every slot, gathered once.
    run.rows.resize(static_cast<std::size_t>(nslot) + 1);
    for (std::size_t k = 0; k < ngt; ++k) {
        int o = g.gridtab[k][0];
        if (o >= 1 && o <= nslot) run.rows[static_cast<std::size_t>(o)].push_back(k);
    }

    const std::size_t before = ctx.cordtab.entries.size();
    for (int s = 1; s <= nslot; ++s)
        if (st.fcidmode[static_cast<std::size_t>(s)] == FitFrame::Created) segcoords_slot(ctx, g, s, run);

    if (ctx.runcontrol.ncordseg > 0 && run.report) segcoords_reporttable(ctx, before);
    if (!run.clashes.empty()) {
        warnbeforestop(ctx);
        for (int id : run.clashes) reportlines(ctx, {"", "  ***duplicate coord id = " + fmt_i(id, 8)});
        stoprun(ctx, {"", "  ***duplicate coord id found, can not continue"});
    }
}

}  // namespace marvex
