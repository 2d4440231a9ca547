// Volume heat loads through a lens: the QMAP3D entries one after the other.
//
// Both load vectors (surface and volume, one value per node entry) are cleared per entry.
// The surface load of a lens grid is the sum over the node entries of the two surfaces
// with the same grid id, found through a grid-id index built once per entry. Surface load
// on surface grids that are not grids of the lens mesh cannot be written as lens loads; a
// warning gives its amount so the report's surface totals do not hide it.
#include "eqngen/qmap3dload.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/invariant.hpp"
#include "eqngen/lensgeom.hpp"
#include "eqngen/qmapfaces.hpp"
#include "eqngen/qmapgridload.hpp"
#include "eqngen/qmapnumbers.hpp"
#include "eqngen/qmapplot.hpp"
#include "eqngen/readfluence.hpp"
#include "model/slotshape.hpp"
#include "run/plotsurfpng.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "solids/locsolid.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

std::string q3d_e(double v)
{
    return fmt_e(v, 13, 5, 0, 1);
}

std::string q3d_rule()
{
    return "  " + std::string(78, '-');
}

void q3d_open(RunContext& ctx, int unit, const std::string& name)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: the heat-load file can NOT be opened: " + name, "   " + why});
    ctx.io.rewind(unit);
}

// A map read and laid out as a plane: pixel geometry from the extent times Xsf.
struct Q3dMap {
    HitMap m;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0, dx = 0.0, dy = 0.0;
    double total() const
    {
        double s = 0.0;
        for (double v : m.v) s += v;
        return std::fabs(dx * dy) * s;
    }
    LensPlane plane(LensPlaneRole role, double zeta, double roc) const
    {
        LensPlane p;
        p.role = role, p.zeta = zeta, p.roc = roc;
        p.nx = m.nx, p.ny = m.ny;
        p.xc = x0 + dx / 2.0, p.yc = y0 + dy / 2.0, p.dx = dx, p.dy = dy;
        p.v = m.v;
        return p;
    }
    QmapSamples samples() const
    {
        QmapSamples s;
        s.nx = m.nx, s.ny = m.ny;
        s.x0 = x0 + dx / 2.0, s.y0 = y0 + dy / 2.0, s.dx = dx, s.dy = dy;
        s.v = m.v;
        return s;
    }
};

Q3dMap q3d_readmap(RunContext& ctx, std::size_t e, std::string_view file)
{
    const Qmap3d& q = ctx.qmap3d;
    FluenceRequest rq;
    rq.kind = q.format[e];
    rq.echo = 1;
    rq.scale = q.qscale[e];
    rq.ndivx = q.int1[e];
    rq.ndivy = q.int2[e];
    rq.fname = std::string(file);
    while (!rq.fname.empty() && rq.fname.back() == ' ') rq.fname.pop_back();
    Q3dMap out;
    out.m = readfluence(ctx, rq);
    if (out.m.nx < 1 || out.m.ny < 1)
        stoprun(ctx, {" **Error: QMAP3D entry " + fmt_i(static_cast<std::int64_t>(e), 0) +
                      ": the hit-map file kind reads no values: " + rq.fname});
    const double h = q.xscale[e];
    out.x0 = out.m.xs * h, out.x1 = out.m.xe * h, out.y0 = out.m.ys * h, out.y1 = out.m.ye * h;
    out.dx = (out.x1 - out.x0) / static_cast<double>(out.m.nx);
    out.dy = (out.y1 - out.y0) / static_cast<double>(out.m.ny);
    return out;
}

// The plot of the given kind of a map, at its pixels' centres.
void q3d_plot(RunContext& ctx, int kind, int lens, int entry, const Q3dMap& map)
{
    plotqmap(ctx, map.m, {kind, lens, entry, map.x0 + map.dx / 2.0, map.y0 + map.dy / 2.0, map.dx, map.dy},
             "  **Warning: QMAP3D entry " + fmt_i(entry, 0) + ": a map is too large to plot");
}

// The pixel lines shared by the entrance and the later map blocks.
void q3d_pixellines(RunContext& ctx, const Q3dMap& map)
{
    reportlines(ctx, {"  Number data points: nx,ny =" + qmapint(map.m.nx, 8) + std::string(8, ' ') + qmapint(map.m.ny, 8),
                      "  Size of Spacing:    dx,dy =" + q3d_e(map.dx) + q3d_e(map.dy),
                      "  Start pixel corner: xo,yo =" + q3d_e(map.x0) + q3d_e(map.y0),
                      "  Start pixel center: xo,yo =" + q3d_e(map.x0 + map.dx / 2.0) + q3d_e(map.y0 + map.dy / 2.0),
                      "  End   pixel center: xe,ye =" + q3d_e(map.x1 - map.dx / 2.0) + q3d_e(map.y1 - map.dy / 2.0)});
}

std::string q3d_sumline(const std::string& label, double v)
{
    return "  " + label + fmt_e(v, 14, 6, 0, 1);
}

std::string q3d_sumint(const std::string& label, std::int64_t v)
{
    return "  " + label + qmapint(v, 8);
}

struct Q3dLens {
    int pos = 0;      // lens position L
    int s1 = 0, s2 = 0;
};

// What the steps of one QMAP3D entry share: the entry, its lens and its surfaces.
struct Q3dEntry {
    std::size_t e = 0;  // the entry's row in the QMAP3D table
    int c = 0;          // the entry number
    int lid = 0, lensid = 0;
    Q3dLens ln;
    int sid1 = 0, sid2 = 0;
    int nmid = 0;       // its QMAP3M middle maps
    bool plot = false;
    LensSlab lens;
};

// The powers and loads of one entry that its closing summary gives.
struct Q3dTotals {
    double pin = 0.0, pt1 = 0.0, p2 = 0.0, pt2 = 0.0;
    QmapTotals t1, t2;
    LensVolTotals vt;
};

// The entry's middle maps counted, and the first report lines.
Q3dEntry q3d_begin(RunContext& ctx, int c, const Q3dLens& ln)
{
    const Qmap3d& q = ctx.qmap3d;
    Q3dEntry en;
    en.e = static_cast<std::size_t>(c);
    en.c = c;
    en.lid = q.lid[en.e];
    en.lensid = q.lens[en.e];
    en.ln = ln;
    const int lid = en.lid, lensid = en.lensid;
    for (int k = 1; k <= ctx.cardcounts.qmap3m; ++k)
        if (ctx.qmap3m.lid[static_cast<std::size_t>(k)] == lid && ctx.qmap3m.lens[static_cast<std::size_t>(k)] == lensid) ++en.nmid;
    en.sid1 = ctx.surftab.id[static_cast<std::size_t>(ln.s1)];
    en.sid2 = ctx.surftab.id[static_cast<std::size_t>(ln.s2)];
    en.plot = q.png[en.e] == 1;
    return en;
}

void q3d_beginlines(RunContext& ctx, const Q3dEntry& en)
{
    const Qmap3d& q = ctx.qmap3d;
    ctx.io.write(ctx.units.screen, listdirected({"  Begin Qmap load calc on QMAP # =", en.c}));
    reportlines(ctx, {"", q3d_rule(), "", "  Begin Qmap load calc on 3D Solid",
                      "  Load case # =" + qmapint(en.c, 4) + " Load ID=" + qmapint(en.lid, 8),
                      "  Lens #      =" + qmapint(en.ln.pos, 4) + " Lens ID=" + qmapint(en.lensid, 8),
                      "  1st Surface#=" + qmapint(en.ln.s1, 4) + "     SID=" + qmapint(en.sid1, 8),
                      "  2nd Surface#=" + qmapint(en.ln.s2, 4) + "     SID=" + qmapint(en.sid2, 8),
                      "  #steps thru =" + qmapint(q.nstep[en.e], 4) + "     Tol=" +
                          fmt_e(ctx.lenstab.stol[static_cast<std::size_t>(en.ln.pos)], 10, 3, 0, 1)});
}

// The lens in the vertex system of its entrance surface, and the entry's input data lines.
void q3d_lensslab(RunContext& ctx, Q3dEntry& en)
{
    const Qmap3d& q = ctx.qmap3d;
    const std::size_t e = en.e;
    const auto sl1 = static_cast<std::size_t>(en.ln.s1), sl2 = static_cast<std::size_t>(en.ln.s2);
    LensSlab& lens = en.lens;
    lens.lens = en.ln.pos;
    lens.vcid1 = ctx.surftab.vcid[sl1];
    lens.vcid2 = ctx.surftab.vcid[sl2];
    lens.shape1 = slotshape(ctx, en.ln.s1);
    lens.shape2 = slotshape(ctx, en.ln.s2);
    lens.roc1 = ctx.surftab.roc[sl1];
    lens.roc2 = ctx.surftab.roc[sl2];
    lens.vabs = q.vabs[e];
    lens.nstep = q.nstep[e];
    lens.cosflag = q.shape[e];
    Vec3 vx{}, vn{};
    transpt(ctx, lens.vcid1, lens.vcid2, Vec3{0.0, 0.0, 0.0}, vx, vn);
    lens.thick = std::sqrt(vx[0] * vx[0] + vx[1] * vx[1] + vx[2] * vx[2]);
    if (ctx.outopts.diagprt > kDiagNone)
        reportlines(ctx, {"  On-axis Thickness = " + fmt_e(lens.thick, 11, 4, 0, 1) + "  dx,dy,dz =" +
                          fmt_e(vx[0], 10, 3, 0, 1) + " " + fmt_e(vx[1], 10, 3, 0, 1) + " " + fmt_e(vx[2], 10, 3, 0, 1)});
    reportlines(ctx, {"", "  QMAP3D input data", "   Len LID        Xsf        Qsf      S1abs      S2abs       Vabs      #step",
                      "  " + qmapint(en.ln.pos, 4) + qmapint(en.lid, 4) + fmt_e(q.xscale[e], 11, 4, 0, 1) +
                          fmt_e(q.qscale[e], 11, 4, 0, 1) + fmt_e(q.abs1[e], 11, 4, 0, 1) + fmt_e(q.abs2[e], 11, 4, 0, 1) +
                          fmt_e(q.vabs[e], 11, 4, 0, 1) + "      " + qmapint(q.nstep[e], 5),
                      listdirected({})});
}

// The entrance map read, plotted and reported; pin is the power it brings.
Q3dMap q3d_entrancemap(RunContext& ctx, const Q3dEntry& en, double& pin)
{
    const Qmap3d& q = ctx.qmap3d;
    const std::size_t e = en.e;
    reportlines(ctx, {"", q3d_rule()});
    Q3dMap cur = q3d_readmap(ctx, e, q.file1[e]);
    if (en.plot) q3d_plot(ctx, plotkind::kHeat3dEntry, en.ln.pos, en.c, cur);
    reportlines(ctx, {listdirected({}), "", "  Qmap3D LID, count         =" + qmapint(en.lid, 8) + std::string(8, ' ') + qmapint(0, 8),
                      "  LENID, Entrance SID       =" + qmapint(en.lensid, 8) + std::string(8, ' ') + qmapint(en.sid1, 8)});
    q3d_pixellines(ctx, cur);
    reportlines(ctx, {"  Zoff, RoC                 =" + q3d_e(0.0) + q3d_e(en.lens.roc1), "  No data value             =" + q3d_e(0.0),
                      "  HitMap dimension scaled by=" + q3d_e(q.xscale[e]), "  HitMap heat inpt scaled by=" + q3d_e(q.qscale[e]),
                      "  Inpt Surface absorptivity =" + q3d_e(q.abs1[e]), "  Exit Surface absorptivity =" + q3d_e(q.abs2[e]),
                      "  Volume absorptivity       =" + q3d_e(q.vabs[e])});
    pin = cur.total();
    reportlines(ctx, {"  Lid, Total Hit*sf*AreaFlat=" + qmapint(en.lid, 5) + std::string(8, ' ') + q3d_e(pin)});
    return cur;
}

// The QMAP3M row of middle map m + 1 of the entry; a missing one stops the run.
std::size_t q3d_midrow(RunContext& ctx, const Q3dEntry& en, int m)
{
    std::size_t mid = 0;
    for (int k = 1; k <= ctx.cardcounts.qmap3m; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (ctx.qmap3m.lid[kk] == en.lid && ctx.qmap3m.lens[kk] == en.lensid && ctx.qmap3m.int3[kk] == m + 1) mid = kk;
    }
    if (mid == 0) {
        warnbeforestop(ctx);
        reportlines(ctx, {listdirected({"  ***ERROR: could not find mid hitmap"}), listdirected({"     Load id=", en.lid}),
                          listdirected({"     Lens id=", en.lensid}), listdirected({"     Mid  # =", m + 1})});
        stoprun(ctx,
                {" **Error: QMAP3D entry " + fmt_i(en.c, 0) + " (load id " + fmt_i(en.lid, 0) + ", lens id " +
                     fmt_i(en.lensid, 0) + ") has no QMAP3M middle map number " + fmt_i(m + 1, 0)},
                StopTo::Screen);
    }
    return mid;
}

// A middle or the exit map (map n) read, plotted and reported at its Zoff and RoC; it must
// have the pixels of the plane before it.
Q3dMap q3d_latermap(RunContext& ctx, const Q3dEntry& en, bool exitmap, std::size_t mid, int n, double zeta, double roc,
                    const LensPlane& p1)
{
    const Qmap3d& q = ctx.qmap3d;
    const std::size_t e = en.e;
    reportlines(ctx, {q3d_rule()});
    Q3dMap next = q3d_readmap(ctx, e, exitmap ? q.file2[e] : ctx.qmap3m.file[mid]);
    if (en.plot) {
        if (exitmap) q3d_plot(ctx, plotkind::kHeat3dExit, en.ln.pos, en.c, next);
        else if (ctx.qmap3m.png[mid] == 1 && n <= 10) q3d_plot(ctx, plotkind::kHeat3dExit - n, en.ln.pos, en.c, next);
    }
    reportlines(ctx, {listdirected({}), "",
                      exitmap ? "  LensID, Exit SID          =" + qmapint(en.lensid, 8) + std::string(8, ' ') + qmapint(en.sid2, 8)
                              : "  LensID, Mid hitmap #      =" + qmapint(en.lensid, 8) + std::string(8, ' ') + qmapint(n, 8),
                      "", "  Qmap3D LID, LensID        =" + qmapint(en.lid, 8) + std::string(8, ' ') + qmapint(en.lensid, 8)});
    q3d_pixellines(ctx, next);
    reportlines(ctx, {"  No data, Net Scale Factor =" + q3d_e(0.0) + q3d_e(q.qscale[e]),
                      "  Zoff, RoC                 =" + q3d_e(en.lens.thick * zeta) + q3d_e(roc)});
    if (next.m.nx != p1.nx || next.m.ny != p1.ny) {
        const std::string l1 = listdirected({" **ERROR: Hit Maps not same size"});
        const std::string l2 = listdirected({"   LenID=", en.lensid, " Qmap#=", n});
        warnbeforestop(ctx);
        reportlines(ctx, {l1, l2, listdirected({"      nx=", next.m.nx, "    ny=", next.m.ny})});
        stoprun(ctx, {l1, l2}, StopTo::Screen);
    }
    return next;
}

// The slabs, plane to plane, from the entrance map cur through the middle maps to the exit
// map, which it returns; the volume loads go to vol.
Q3dMap q3d_slabs(RunContext& ctx, const Q3dEntry& en, const SolidMesh& mesh, Q3dMap cur, std::vector<double>& vol,
                 Q3dTotals& tot)
{
    SolidSearch search;
    prepsolidsearch(ctx, mesh, en.ln.pos, search);
    LensPlane p1 = cur.plane(LensPlaneRole::Entrance, 0.0, en.lens.roc1);
    Q3dMap next;
    for (int m = 0;; ++m) {
        const bool exitmap = m + 1 > en.nmid;
        int n = en.nmid + 2;
        std::size_t mid = 0;
        if (!exitmap) {
            n = m + 1;
            mid = q3d_midrow(ctx, en, m);
        }
        const double zeta = exitmap ? 1.0 : ctx.qmap3m.r1[mid];
        const double roc = exitmap ? en.lens.roc2 : ctx.qmap3m.r2[mid];
        next = q3d_latermap(ctx, en, exitmap, mid, n, zeta, roc, p1);
        tot.p2 = next.total();
        reportlines(ctx, {"  Lid, Total Hit*sf*AreaFlat=" + qmapint(en.lid, 5) + std::string(8, ' ') + q3d_e(tot.p2)});
        const LensPlane plane2 = next.plane(exitmap ? LensPlaneRole::Exit : LensPlaneRole::Middle, zeta, roc);
        lensgeom(ctx, mesh, search, en.lens, p1, plane2, vol, tot.vt);
        if (exitmap) break;
        cur = std::move(next);
        p1 = cur.plane(LensPlaneRole::Middle, zeta, roc);
    }
    return next;
}

// The entry's closing summary: the powers through the lens and the loads put on the mesh.
void q3d_summary(RunContext& ctx, const Q3dEntry& en, const Q3dTotals& tot)
{
    const QmapTotals &t1 = tot.t1, &t2 = tot.t2;
    const LensVolTotals& vt = tot.vt;
    const double pin = tot.pin, pt1 = tot.pt1, p2 = tot.p2, pt2 = tot.pt2;
    const double fabs = t1.qfe + t2.qfe + vt.qfe;
    reportlines(ctx, {"", q3d_rule(), listdirected({"  "}), q3d_sumint("Input Qmap totals: Loadcase # =", en.lid),
                      q3d_sumint("Interpolation complete LENID  =", en.lensid), q3d_sumline("Total Q incident on 1st  surf =", pin),
                      q3d_sumline("Total Q transmitd by 1st surf =", pt1), q3d_sumline("Total Q incident on last surf =", p2),
                      q3d_sumline("Total Q transmitd by last surf=", pt2),
                      q3d_sumline("Vol Q = 1st tran - last incdnt=", pt1 - p2), listdirected({"  "}),
                      "  Comparison Qmap Absorbed to FEA load", q3d_sumline("Total QMap Surface 1 Load     =", t1.qin),
                      q3d_sumline("Total FEA  Surface 1 Load     =", t1.qfe), q3d_sumline("Total QMap Surface 2 Load     =", t2.qin),
                      q3d_sumline("Total FEA  Surface 2 Load     =", t2.qfe), q3d_sumline("Total QMap Volume Load        =", vt.qvol),
                      q3d_sumline("Total FEA  Volume Load        =", vt.qfe), q3d_sumline("Total FEA Q absorbed=Surf+Vol =", fabs),
                      q3d_sumint("**# 2D Array points NOT found =", t2.nmiss), q3d_sumint("**# 3D Array points NOT found =", vt.nmiss),
                      listdirected({"  "}), q3d_sumline("Possible energy lost          =", pin - fabs - pt2),
                      listdirected({"  S1 Inc - S2 Trans - Tot Abs"}), "", q3d_rule(), "", q3d_rule()});
}

// The surface load of each grid id over the records of the two surfaces; a warning gives
// what fell on surface grids that are not grids of the lens mesh.
std::unordered_map<std::int32_t, double> q3d_surfacebygrid(RunContext& ctx, const Q3dEntry& en, const GridArrays& g,
                                                           const std::vector<double>& surf)
{
    const auto ngt = surf.size();
    const int lensslot = -en.ln.pos;
    std::unordered_map<std::int32_t, double> bygrid;
    for (std::size_t k = 0; k < ngt; ++k) {
        const int s = g.gridtab[k][0];
        if ((s == en.ln.s1 || s == en.ln.s2) && surf[k] != 0.0) bygrid[g.gridtab[k][1]] += surf[k];
    }
    std::unordered_set<std::int32_t> lensgrids;
    for (std::size_t k = 0; k < ngt; ++k)
        if (g.gridtab[k][0] == lensslot) lensgrids.insert(g.gridtab[k][1]);
    double offlens = 0.0;
    for (const auto& [gid, v] : bygrid)
        if (lensgrids.count(gid) == 0) offlens += v;
    if (offlens != 0.0)
        writewarn(ctx, {"", "  **Warning: QMAP3D entry " + fmt_i(en.c, 0) + ": surface load " + fmt_e(offlens, 12, 4, 0, 1),
                        "    fell on surface grids that are not grids of the lens mesh and is not written"});
    return bygrid;
}

// The nodal file of an entry opened with its header: the grid count, the number of value
// columns and the line naming them.
void q3d_opennodal(RunContext& ctx, const std::string& name, std::int64_t ngt, int ncols, const std::string& cols)
{
    const int nod = ctx.units.nodal;
    q3d_open(ctx, nod, name);
    ctx.io.write(nod, "! Marvex: QMAP3D Load");
    ctx.io.write(nod, qmapint(ngt, 9) + std::string(8, ' ') + "0" + std::string(12, ' ') + "0.0" + std::string(8, ' ') +
                          "0" + std::string(7, ' ') + fmt_i(ncols, 2));
    ctx.io.write(nod, cols);
    ctx.io.write(nod, "! ");
}

// The SLOAD* cards and the nodal file of the lens grids' heat loads.
void q3d_writeloads(RunContext& ctx, const Q3dEntry& en, const GridArrays& g, const std::vector<double>& surf,
                    const std::vector<double>& vol, const std::string& stem)
{
    const int bdf = ctx.units.eqnbdf, nod = ctx.units.nodal;
    const int lid = en.lid;
    const auto ngt = surf.size();
    const int lensslot = -en.ln.pos;
    const std::unordered_map<std::int32_t, double> bygrid = q3d_surfacebygrid(ctx, en, g, surf);
    q3d_opennodal(ctx, stem + ".nod", g.ngt, 3, "!Cols: 0=Grid, Vol, Surf, Total");
    ctx.io.write(bdf, "$QMAP3D  load for case =" + qmapint(lid, 6));
    for (std::size_t k = 0; k < ngt; ++k) {
        if (g.gridtab[k][0] != lensslot) continue;
        const std::int32_t gid = g.gridtab[k][1];
        auto it = bygrid.find(gid);
        const double sv = it == bygrid.end() ? 0.0 : it->second;
        const double total = vol[k] + sv;
        if (total == 0.0) continue;
        if (gid < -9999999 || gid > 99999999)
            stoprun(ctx, {" **Error: grid id " + fmt_i(gid, 0) + " does not fit the 8-column field of SLOAD*"});
        ctx.io.write(bdf, "SLOAD*  " + std::string(8, ' ') + fmt_i(lid, 8) + std::string(8, ' ') + fmt_i(gid, 8) +
                              fmt_e(total, 16, 6, 0, 1));
        ctx.io.write(nod, fmt_i(gid, 8) + q3d_e(vol[k]) + q3d_e(sv) + q3d_e(total));
    }
}

// Under COMP3D: the effective temperatures of the lens grids, as TEMP* cards and a nodal file.
void q3d_writeteff(RunContext& ctx, const Q3dEntry& en, const GridArrays& g, std::vector<double>& vol)
{
    const int bdf = ctx.units.eqnbdf, nod = ctx.units.nodal;
    const int lid = en.lid;
    const double tb = ctx.compdat[4];
    const auto ngt = vol.size();
    ctx.io.write(bdf, "$ Marvex: Teff for Compaction, loadcase=" + qmapint(lid, 6));
    ctx.io.write(bdf, "TEMPD*  " + fmt_i(lid, 16) + " " + fmt_e(tb, 15, 8, 0, 1));
    for (std::size_t k = 0; k < ngt; ++k) {
        if (g.gridtab[k][0] >= 0) continue;
        const double w = k < g.gridvol.size() ? g.gridvol[k] : 0.0;
        const double teff = w > 0.0 ? tb + vol[k] / w : tb;
        vol[k] = teff;
        ctx.io.write(bdf, "TEMP*   " + fmt_i(lid, 16) + fmt_i(g.gridtab[k][1], 16) + " " + fmt_e(teff, 15, 8, 0, 1));
    }
    q3d_opennodal(ctx, std::string(uptoblank(ctx.jobname)) + "_Tef.nod", g.ngt, 1, "!Cols: 0=Grid, 1=Teff");
    for (std::size_t k = 0; k < ngt; ++k)
        if (g.gridtab[k][0] < 0) ctx.io.write(nod, qmapint(g.gridtab[k][1], 8) + q3d_e(vol[k]));
}

// One QMAP3D entry on the lens of `ln`.
void q3d_entry(RunContext& ctx, const GridArrays& g, const ElemTable& elems, QmapFaceCache& faces, int c, const Q3dLens& ln,
               std::vector<double>& surf, std::vector<double>& vol)
{
    const Qmap3d& q = ctx.qmap3d;
    const auto e = static_cast<std::size_t>(c);
    const int lid = q.lid[e];
    const bool comp = ctx.runcontrol.soltype == SolType::Comp3d;
    if (!comp && (lid < -9999999 || lid > 99999999))
        stoprun(ctx, {" **Error: QMAP3D load set id " + fmt_i(lid, 0) + " does not fit the 8-column field of SLOAD*"});
    std::fill(surf.begin(), surf.end(), 0.0);
    std::fill(vol.begin(), vol.end(), 0.0);
    Q3dEntry en = q3d_begin(ctx, c, ln);

    const std::string stem =
        std::string(uptoblank(ctx.jobname)) + "_sload_L" + qmapfilenum(ln.pos) + "_c" + qmapfilenum(c);
    const int bdf = ctx.units.eqnbdf, nod = ctx.units.nodal;
    q3d_open(ctx, bdf, stem + ".bdf");
    if (ctx.outopts.diagprt > kDiagNone) q3d_beginlines(ctx, en);
    q3d_lensslab(ctx, en);

    Q3dTotals tot;
    Q3dMap cur = q3d_entrancemap(ctx, en, tot.pin);

    // The entrance surface absorbs its share; the rest enters the glass.
    QmapSurface qs;
    qs.gridtab = std::span(g.gridtab.data(), surf.size());
    qs.slot = ln.s1;
    qs.faces = &faces.of(ctx, ln.s1);
    qs.shape = en.lens.shape1;
    qmapgridload(ctx, qs, cur.samples(), q.shape[e], q.abs1[e], surf, tot.t1);
    for (double& v : cur.m.v) v *= 1.0 - q.abs1[e];
    tot.pt1 = cur.total();

    const SolidMesh mesh{&elems, &g, std::span<const std::int32_t>(g.elemact.data(), g.elemact.size())};
    const Q3dMap next = q3d_slabs(ctx, en, mesh, std::move(cur), vol, tot);

    // The exit surface absorbs its share of what reaches it.
    qs.slot = ln.s2;
    qs.faces = &faces.of(ctx, ln.s2);
    qs.shape = en.lens.shape2;
    tot.t2.nmiss = tot.t1.nmiss;
    qmapgridload(ctx, qs, next.samples(), q.shape[e], q.abs2[e], surf, tot.t2);
    tot.pt2 = (1.0 - q.abs2[e]) * tot.p2;

    q3d_summary(ctx, en, tot);
    if (!comp) q3d_writeloads(ctx, en, g, surf, vol, stem);
    else q3d_writeteff(ctx, en, g, vol);
    ctx.io.close(bdf);
    ctx.io.close(nod);
}

}  // namespace

void qmap3dload(RunContext& ctx, const GridArrays& g, const ElemTable& elems)
{
    const int count = ctx.cardcounts.qmap3d;
    if (ctx.outopts.diagprt > kDiagNone) {
        const std::string l = listdirected({"  Total QMAP3D entries           =", count});
        ctx.io.write(ctx.units.screen, l);
        reportlines(ctx, {listdirected({}), l});
    }
    if (count < 1) {
        writewarn(ctx, {"", "  **Warning: QMAP3DH entries are not used; write QMAP3D entries",
                        "    for volume heat loads. No loads are written"});
        return;
    }
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridtab.size())));
    std::vector<double> surf(ngt, 0.0), vol(ngt, 0.0);
    QmapFaceCache faces(g, elems);
    const int nslot = ctx.cardcounts.nslot;
    for (int c = 1; c <= count; ++c) {
        const int lensid = ctx.qmap3d.lens[static_cast<std::size_t>(c)];
        Q3dLens ln;
        for (int l = 1; l <= ctx.cardcounts.lens; ++l)
            if (ctx.lenstab.id[static_cast<std::size_t>(l)] == lensid) ln.pos = l;
        // The deck's reference pass stops a run whose QMAP3D names no lens.
        MARVEX_INVARIANT(ln.pos != 0, "a QMAP3D lens is one of the deck's");
        if (ln.pos == 0) continue;
        ln.s1 = ctx.lenstab.sid1[static_cast<std::size_t>(ln.pos)];
        ln.s2 = ctx.lenstab.sid2[static_cast<std::size_t>(ln.pos)];
        if (ln.s1 < 1 || ln.s1 > nslot || ln.s2 < 1 || ln.s2 > nslot)
            stoprun(ctx, {" **Error: lens without its entrance and exit surface", fmt("(A,I8)", {"   LenID=", lensid})});
        q3d_entry(ctx, g, elems, faces, c, ln, surf, vol);
    }
}

}  // namespace marvex
