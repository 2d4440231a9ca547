// Hit-map reader: per entry the file, the case, the header geometry, the values, the
// visualisation outputs, the interpolation at the entries and the missing-data rule.
#include "cases/readhitmap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cases/hitmapfile.hpp"
#include "cases/hitmapgrid.hpp"
#include "cases/hitviz.hpp"
#include "cases/inputcases.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

HitEntry entryof(const HitInp& h, int k)
{
    const auto e = static_cast<std::size_t>(k);
    HitEntry x;
    x.hiid = h.lid[e], x.sid = h.sid[e], x.comp = h.comp[e], x.format = h.format[e];
    x.scale = h.wavelength[e], x.nodata = h.nodata[e], x.xytol = h.param[e];
    x.pixmode = h.grid[e];
    x.nx = h.nx[e], x.ny = h.ny[e];
    x.xo = h.x0[e], x.xe = h.x1[e], x.yo = h.y0[e], x.ye = h.y1[e];
    x.cid = h.cid[e], x.viz = h.vis[e], x.hdrgeom = h.flag[e];
    x.file = std::string(rtrim(h.file[e]));
    return x;
}

// The values a file header supplied, written back into the deck's entry.
void storeentry(HitInp& h, int k, const HitEntry& x)
{
    const auto e = static_cast<std::size_t>(k);
    h.nx[e] = x.nx, h.ny[e] = x.ny;
    h.x0[e] = x.xo, h.x1[e] = x.xe, h.y0[e] = x.yo, h.y1[e] = x.ye;
    h.nodata[e] = x.nodata, h.wavelength[e] = x.scale;
}

[[noreturn]] void hitstop(RunContext& ctx, const std::string& what, const std::string& file)
{
    const std::string lines[] = {" **Error: " + what, "    HitMap file: " + file, "    Marvex can NOT continue"};
    stoprun(ctx, lines);
}

}  // namespace

void readhitmap(RunContext& ctx, CaseTab& tab, GridArrays& g, int mode)
{
    const bool dist = mode == kModeDist;
    HitInp& hin = (dist ? ctx.distinp : ctx.actinp).hitinp;
    const int count = dist ? ctx.cardcounts.dhinp : ctx.cardcounts.ahinp;
    const int unit = dist ? ctx.units.disthit : ctx.units.acthit;
    const int scr = casescrunit(ctx, mode);
    const int rep = ctx.units.report;
    const int diag = ctx.outopts.diagprt;
    SourceCases sc = beginsource(ctx, mode, srctype::kHit);

    // Actuator maps mark their no-data entries here, so the weights stay as they are.
    std::vector<signed char> actmiss;

    for (int k = 1; k <= count; ++k) {
        HitEntry e = entryof(hin, k);
        if (diag > 0) {
            ctx.io.write(ctx.units.screen, listdirected({"  Begin Read Hit-Map", k}));
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  " + std::string(78, '-'));
            ctx.io.write(rep, "");
            ctx.io.write(rep, fmt("(2X,A,I4,A,I8,A,I8)", {"Read Hit Map #=", k, " HIID=", e.hiid, " HISID=", e.sid}));
        }
        if (e.viz == 1) hitvizopen(ctx, mode, e.hiid);

        ctx.io.close(unit);
        if (!ctx.io.open(unit, e.file, FileStatus::Old)) {
            reportlines(ctx, {listdirected({" "}), listdirected({" **Error: HitMap file NOT found:"}),
                              listdirected({padto(e.file, kFileLen)})});
            stoprun(ctx, {listdirected({" **Error: HitMap file NOT found:"})}, StopTo::Screen);
        }

        int lc = sourcecase(sc, e.hiid);
        if (lc < 0) lc = createsourcecase(ctx, tab, sc, e.hiid, {"Interferogram Input to Surface", "", ""}, e.scale);

        const int slot = slotofsid(ctx, e.sid);
        if (slot == 0) {
            const std::string msg = listdirected({"**Error: Hit Inp Surface NOT found SID=", e.sid});
            if (diag > 0) reportlines(ctx, {msg});
            stoprun(ctx, {msg}, StopTo::Screen);
        }
        const auto ss = static_cast<std::size_t>(slot);

        std::string first, header;
        if (!hitheaderlines(ctx, unit, e.format, first, header))
            hitstop(ctx, "end of file before the header lines of the hit map were read", e.file);
        if (dist && e.format != kHitCsv && e.format != kHitXyd) {
            // The texts go to the map's own case, also when it joins a case of an earlier map.
            CaseRow& row = tab.row(lc);
            row.subtitle = padto(std::string_view(first).substr(0, std::min(first.size(), kCaseTextLen)), kCaseTextLen);
            if (diag > 0) ctx.io.write(rep, "     " + row.subtitle);
            if (e.format == kHitGrdint || e.format == kHitOasis) {
                row.label = padto(std::string_view(header).substr(0, std::min(header.size(), kCaseTextLen)), kCaseTextLen);
                if (diag > 0) ctx.io.write(rep, "     " + row.label);
            }
        }
        if (e.hdrgeom == 1) {
            std::string problem;
            if (e.format == kHitGrdint)
                problem = grdintheader(header, e, slotxmax(g, slot), slotymax(g, slot), ctx.runcontrol.lenunit);
            else if (e.format == kHitOasis)
                problem = oasisheader(header, e);
            else if (e.format == kHitZdat)
                problem = zdatheader(first, e, ctx.optunitfactor);
            else if (e.format == kHitZgarr)
                problem = zgarrheader(header, e, ctx.optunitfactor);
            if (!problem.empty()) hitstop(ctx, "hit-map header: " + problem, e.file);
            storeentry(hin, k, e);
        }

        HitGeom geo;
        if (const std::string problem = hitgeometry(e, geo); !problem.empty()) hitstop(ctx, problem, e.file);
        if (e.format == kHitXyd && (e.xo == e.xe || e.yo == e.ye)) hitstop(ctx, "XYD map extents give a zero spacing", e.file);
        if (e.cid < 0) e.cid = ctx.surftab.fcid[ss];

        if (diag > 0) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, fmt("(5X,A,I5,5X,I8)", {"Surface#, Coord Sys ID    =", slot, e.cid}));
            ctx.io.write(rep, fmt("(5X,A,I5,8X,I5)", {"Number data points: nx,ny =", e.nx, e.ny}));
            ctx.io.write(rep, "     Dimensions to pixel centers");
            ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"Size of Spacing:    dx,dy =", geo.dx, geo.dy}));
            ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"Starting Point:     xo,yo =", geo.x1, geo.y1}));
            ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"Ending Point:       xe,ye =", geo.x1 + (geo.nx - 1) * geo.dx,
                                                      geo.y1 + (geo.ny - 1) * geo.dy}));
            ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"No data, Net Scale Factor =", e.nodata, e.scale}));
        }

        // The values.
        std::vector<double> grid;
        if (e.format == kHitXyd) {
            const XydCounts n = readxyd(ctx, unit, e, grid);
            const std::string lines[] = {fmt("(5X,A,I8)", {"Number data pts in file   =", n.read}),
                                         fmt("(5X,A,I8)", {"Number data pts used      =", n.used}),
                                         fmt("(5X,A,I8)", {"Number data pts NOT used  =", n.read - n.used})};
            if (diag > 0) reportlines(ctx, {"", lines[0], lines[1], lines[2]});
            if (n.used < n.read) {
                const std::string stop[] = {"", "  **Error: NOT all input hitmap data used", lines[0], lines[1], lines[2],
                                            "     Check input array sizes and end dimensions", "     Cannot continue",
                                            "    HitMap file: " + e.file};
                stoprun(ctx, stop);
            }
        } else {
            readhitvalues(ctx, unit, e, grid);
        }
        for (double& v : grid) v *= e.scale;
        const double lim = hitnodatalim(e);
        if (diag >= 3) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  Hit Map");
            std::vector<FArg> five;
            for (int j = 0; j < e.ny; ++j)
                for (int i = 0; i < e.nx; i += 5) {
                    five.clear();
                    for (int c = i; c < std::min(e.nx, i + 5); ++c)
                        five.emplace_back(grid[static_cast<std::size_t>(j) * static_cast<std::size_t>(e.nx) + static_cast<std::size_t>(c)]);
                    ctx.io.write(rep, "(1P5(1X,E11.4))", std::span<const FArg>(five));
                }
        }

        if (e.viz == 1) hitvizwrite(ctx, e, slot, geo, grid, lim);
        if (e.viz == 4) hitvizplot(ctx, mode, e, slot, geo, grid, lim);

        // Interpolation at the entries of the slot.
        if (diag > 0) ctx.io.write(ctx.units.screen, listdirected({"  Interpolate grids on array"}));
        if (!dist) actmiss.assign(static_cast<std::size_t>(g.ngt), 0);
        std::int64_t withdata = 0, nodata = 0;
        CaseRec rec;
        rec.lc = lc;
        for (std::int64_t ke = 1; ke <= g.ngt; ++ke) {
            const auto kk = static_cast<std::size_t>(ke - 1);
            const auto& row = g.gridtab[kk];
            if (row[0] != slot || !(g.gridwt[kk][0] > 0.0)) continue;
            const auto& xyz = g.gridxyz[kk];
            Vec3 xout{}, xnat{};
            transpt(ctx, e.cid, row[4], Vec3{xyz[0], xyz[1], xyz[2]}, xout, xnat);
            double value = 0.0;
            HitSample smp;
            if (hitinterp(geo, grid, lim, xout[0], xout[1], value, smp)) {
                ++withdata;
            } else {
                ++nodata;
                value = 0.0;
                if (dist) g.gridwt[kk][0] = g.gridwt[kk][1] = -1.0;
                else actmiss[kk] = 1;
            }
            if (e.comp == 1) {
                const auto& n = g.gridnorm[kk];
                rec.v = {value * n[0], value * n[1], value * n[2], 0.0, 0.0, 0.0};
            } else {
                rec.v = {0.0, 0.0, value, 0.0, 0.0, 0.0};
            }
            rec.entry = ke;
            putcasepaired(ctx, g, scr, rec);
            if (diag >= 4)
                ctx.io.write(rep, fmt("(2X,I8,3I3,4I2,2X,2F8.4,2X,1PE12.5,2X,0PF8.4)",
                                      {row[1], smp.i, smp.j, smp.nvalid, smp.valid[0] ? 1 : 0, smp.valid[1] ? 1 : 0,
                                       smp.valid[2] ? 1 : 0, smp.valid[3] ? 1 : 0, smp.u * geo.dx, smp.v * geo.dy, value,
                                       g.gridwt[kk][0]}));
        }
        if (withdata == 0) hitstop(ctx, "no node of surface " + std::to_string(e.sid) + " lies where the hit map has data", e.file);

        // Missing-data rule.
        if (nodata > 0) {
            writewarn(ctx, {" ", " **Warning: Some Grids have NO Data from hitmap", "   They are ignored in all calculations"});
            if (diag > 0) reportlines(ctx, {"", "  Warning: Grids with NO data are NOT used"});
            if (dist) {
                double sum1 = 0.0, sum2 = 0.0;
                for (std::int64_t ke = 1; ke <= g.ngt; ++ke) {
                    const auto kk = static_cast<std::size_t>(ke - 1);
                    if (g.gridtab[kk][0] != slot) continue;
                    auto& w = g.gridwt[kk];
                    if (w[0] == -1.0) {
                        w[0] = 0.0;
                        if (diag > 0) ctx.io.write(rep, fmt("(2X,A,I8)", {"***NO data found for Grid =", g.gridtab[kk][1]}));
                    }
                    if (w[1] == -1.0) w[1] = 0.0;
                    sum1 += w[0];
                    sum2 += w[1];
                }
                for (std::int64_t ke = 1; ke <= g.ngt; ++ke) {
                    const auto kk = static_cast<std::size_t>(ke - 1);
                    if (g.gridtab[kk][0] != slot) continue;
                    if (sum1 > 0.0) g.gridwt[kk][0] /= sum1;
                    if (sum2 > 0.0) g.gridwt[kk][1] /= sum2;
                }
            } else if (diag > 0) {
                for (std::size_t kk = 0; kk < actmiss.size(); ++kk)
                    if (actmiss[kk]) ctx.io.write(rep, fmt("(2X,A,I8)", {"***NO data found for Grid =", g.gridtab[kk][1]}));
            }
        }
    }
    ctx.io.close(unit);
}

}  // namespace marvex
