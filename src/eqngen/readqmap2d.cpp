// Surface heat loads from 2-D flux maps: the QMAP2D entries one after the other.
//
// Each entry gets its own load vector and its own file pair, so two maps on one surface
// give two load sets. The face index of a surface is built once and serves every map laid
// over it. Counts in the report blocks are written in full when they outgrow their
// columns: the miss count of a large map is the figure that says how much power missed the
// mesh.
#include "eqngen/readqmap2d.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/invariant.hpp"
#include "eqngen/qmapfaces.hpp"
#include "eqngen/qmapgridload.hpp"
#include "eqngen/qmapnumbers.hpp"
#include "eqngen/qmapplot.hpp"
#include "eqngen/readfluence.hpp"
#include "model/slotshape.hpp"
#include "run/nfield.hpp"
#include "run/plotsurfpng.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/faceindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

std::string qmap2d_e(double v)
{
    return fmt_e(v, 13, 5, 0, 1);
}

bool qmap2d_fits8(std::int64_t id)
{
    // Eight columns hold eight digits, or a minus sign and seven, so the range is lopsided:
    // 12345678 passes and -12345678 does not.
    return id >= -9999999 && id <= 99999999;
}

void qmap2d_open(RunContext& ctx, int unit, const std::string& name)
{
    // Both units serve every entry in turn, and an entry that returns early on an empty map does
    // not reach its own closing calls, so a unit may still be open here. An existing file of the
    // same name is replaced, and a failed open stops the run with the reason.
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: the heat-load file can NOT be opened: " + name, "   " + why});
    ctx.io.rewind(unit);
}

// The 2-D heat-input plot of a map (plotkind::kHeat2d).
void qmap2d_plot(RunContext& ctx, int slot, int n, const HitMap& m, const QmapSamples& s)
{
    plotqmap(ctx, m, {plotkind::kHeat2d, slot, n, s.x0, s.y0, s.dx, s.dy},
             "  **Warning: QMAP2D entry " + fmt_i(n, 0) + ": the map is too large to plot");
}

// One QMAP2D entry on the surface in `slot`.
void qmap2d_entry(RunContext& ctx, const GridArrays& g, QmapFaceCache& faces, int n, int slot, std::vector<double>& load)
{
    const Qmap2d& q = ctx.qmap2d;
    // n counts from 1 and indexes the entry arrays directly, without subtracting one.
    const auto e = static_cast<std::size_t>(n);
    const int lid = q.lid[e], sid = q.sid[e];
    if (!qmap2d_fits8(lid))
        stoprun(ctx, {" **Error: QMAP2D load set id " + fmt_i(lid, 0) + " does not fit the 8-column field of SLOAD"});
    // The caller lends one vector to all entries. Without this fill the loads of the previous map
    // could carry over into this one.
    std::fill(load.begin(), load.end(), 0.0);

    const std::string stem = std::string(uptoblank(ctx.jobname)) + "_sload_s" + qmapfilenum(slot) + "_c" + qmapfilenum(n);
    const int bdf = ctx.units.eqnbdf, nod = ctx.units.nodal;
    // Both files are opened, and the table's header lines written, before the map is read, so an
    // entry with an empty map still leaves its pair of files behind.
    qmap2d_open(ctx, bdf, stem + ".bdf");
    qmap2d_open(ctx, nod, stem + ".nod");
    ctx.io.write(nod, "! Marvex Qmap2D: sid=" + fmt_i(sid, 8) + "  lid=" + fmt_i(lid, 8));
    ctx.io.write(nod, qmapint(g.ngt, 9) + std::string(8, ' ') + "0" + std::string(12, ' ') + "0.0" + std::string(8, ' ') +
                          "0" + std::string(8, ' ') + "1");
    ctx.io.write(nod, "!Cols: 0=Grid, 1=sload");
    ctx.io.write(nod, "! ");

    FluenceRequest rq;
    rq.kind = q.format[e];
    rq.echo = 1;
    rq.scale = q.qscale[e];
    rq.ndivx = q.int1[e];
    rq.ndivy = q.int2[e];
    rq.fname = std::string(q.file[e]);
    const HitMap m = readfluence(ctx, rq);
    // The test also keeps nx and ny at 1 or more for the two divisions that set the pixel spacing.
    if (m.nx < 1 || m.ny < 1) return;  // a file kind that reads nothing

    const double h = q.xscale[e];
    QmapSamples s;
    s.nx = m.nx, s.ny = m.ny;
    // The map's extents run from edge to edge, and the one factor h scales both axes. Samples sit
    // half a pixel inside the edges: with xs = 0, xe = 10, nx = 5 and h = 1, dx is 2, x0 is 1 and
    // the ending point reported below is 10 - 1 = 9.
    s.dx = (m.xe * h - m.xs * h) / static_cast<double>(m.nx);
    s.dy = (m.ye * h - m.ys * h) / static_cast<double>(m.ny);
    s.x0 = m.xs * h + s.dx / 2.0;
    s.y0 = m.ys * h + s.dy / 2.0;
    s.v = m.v;

    if (q.png[e] == 1) qmap2d_plot(ctx, slot, n, m, s);

    reportlines(ctx, {"", "  Qmap2D number             =" + qmapint(n, 5), "  Load case number          =" + qmapint(lid, 5),
                      "  Surface SID               =" + qmapint(sid, 5),
                      "  Number data points: nx,ny =" + qmapint(m.nx, 5) + std::string(8, ' ') + qmapint(m.ny, 5),
                      "  Dimensions to pixel centers", "  Size of Spacing:    dx,dy =" + qmap2d_e(s.dx) + qmap2d_e(s.dy),
                      "  Starting Point:     xo,yo =" + qmap2d_e(s.x0) + qmap2d_e(s.y0),
                      "  Ending Point:       xe,ye =" + qmap2d_e(m.xe * h - s.dx / 2.0) + qmap2d_e(m.ye * h - s.dy / 2.0),
                      "  No data value             =" + qmap2d_e(0.0), "  HitMap dimension scaled by=" + qmap2d_e(h),
                      "  HitMap heat inpt scaled by=" + qmap2d_e(q.qscale[e]),
                      "  Surface absorptivity      =" + qmap2d_e(q.absorb[e]), ""});

    QmapSurface surf;
    surf.slot = slot;
    surf.faces = &faces.of(ctx, slot);
    surf.shape = slotshape(ctx, slot);
    // The view is cut to the length of load, so index k means the same grid in gridtab and in
    // load.
    surf.gridtab = std::span(g.gridtab.data(), load.size());
    QmapTotals tot;
    // The nodal loads and the totals both come out of this call: the block below reports tot, and
    // the SLOAD loop takes load.
    qmapgridload(ctx, surf, s, q.shape[e], q.absorb[e], load, tot);

    reportlines(ctx, {"", "  Interpolation results LID =" + qmapint(lid, 5), "  Surface SID               =" + qmapint(sid, 5),
                      "  Input*scale*absorption    =" + qmap2d_e(tot.qin), "  Total FE surface load     =" + qmap2d_e(tot.qfe),
                      "  Points not found in FE    =" + qmapint(tot.nmiss, 5)});
    if (q.absorb[e] == 0.0)
        writewarn(ctx, {"", "  **Warning: QMAP2D entry " + fmt_i(n, 0) + " (sid=" + fmt_i(sid, 0) + ", lid=" + fmt_i(lid, 0) +
                                ") has absorptivity 0", "    and carries no load"});

    // Other solution types get the report blocks only: their .nod file keeps just its header and
    // no SLOAD card is written.
    if (ctx.runcontrol.soltype == SolType::Sload2d) {
        ctx.io.write(bdf, "$surface load from qmap2d");
        std::string field;
        for (std::size_t k = 0; k < load.size(); ++k) {
            // The comparison is exact, so a tiny load still gets its card and only a true zero is
            // left out.
            if (load[k] == 0.0) continue;
            const int gid = g.gridtab[k][1];
            // Ids are checked as they are needed, so a grid id too long for the field stops the
            // run only when that grid carries load.
            if (!qmap2d_fits8(gid))
                stoprun(ctx, {" **Error: grid id " + fmt_i(gid, 0) + " does not fit the 8-column field of SLOAD"});
            double v[1] = {load[k]};
            field.clear();
            nfield(ctx, 8, v, field);
            ctx.io.write(bdf, "SLOAD   " + fmt_i(lid, 8) + fmt_i(gid, 8) + field);
        }
        // The table lists the same grids in the same order as the cards, but gives the load in 13
        // columns instead of the 8-column card field.
        for (std::size_t k = 0; k < load.size(); ++k)
            if (load[k] != 0.0) ctx.io.write(nod, fmt_i(g.gridtab[k][1], 8) + fmt_e(load[k], 13, 5, 0, 1));
    }
    ctx.io.close(bdf);
    ctx.io.close(nod);
}

}  // namespace

void readqmap2d(RunContext& ctx, const GridArrays& g, const ElemTable& elems)
{
    ctx.io.write(ctx.units.screen, "  Begin Read 2D Qmaps");
    reportlines(ctx, {"", "  Begin read input Qmap2D files"});
    // The grid count is held between 0 and the rows gridtab really has, since load and the gridtab
    // view are both sized from it. A negative count gives an empty vector, and the loops over it
    // do nothing.
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridtab.size())));
    std::vector<double> load(ngt, 0.0);
    // The cache must outlive the loop over the entries, or each map would build the face index of
    // its surface again.
    QmapFaceCache faces(g, elems);
    const int nslot = ctx.cardcounts.nslot;
    for (int n = 1; n <= ctx.cardcounts.qmap2d; ++n) {
        const int sid = ctx.qmap2d.sid[static_cast<std::size_t>(n)];
        int slot = 0;
        // The search does not stop at a match, so if two slots had the same id the later one would
        // be taken.
        for (int s = 1; s <= nslot; ++s)
            if (ctx.surftab.id[static_cast<std::size_t>(s)] == sid) slot = s;
        // The deck's reference pass stops a run whose QMAP2D names no surface.
        MARVEX_INVARIANT(slot != 0, "a QMAP2D surface is one of the deck's");
        // Slot 0 means that no surface matched; such an entry is skipped before anything is
        // indexed with it.
        if (slot == 0) continue;
        qmap2d_entry(ctx, g, faces, n, slot, load);
    }
    reportlines(ctx, {"", "  End read input Qmap2D files", "", "  " + std::string(78, '-')});
}

}  // namespace marvex
